#include "platform/excel/ExcelSource.h"

#include <algorithm>
#include <cmath>

std::uint64_t ExcelStyle::key() const {
    const auto rgb = [](TColor c) { return static_cast<std::uint64_t>(c) & 0xFFFFFF; };
    return static_cast<std::uint64_t>(align & 3) | (bold ? 4u : 0u) | (hasFill ? 8u : 0u) |
           (hasFont ? 16u : 0u) | (static_cast<std::uint64_t>(number) << 5) |
           (hasFill ? rgb(fill) << 8 : 0) | (hasFont ? rgb(font) << 32 : 0);
}

ExcelSource::ExcelSource(const StringGrid& grid, int startRow, int startCol) : m_grid(grid) {
    const int displRows = grid.DisplRowCount();
    m_rows.reserve(static_cast<std::size_t>(std::max(displRows - std::max(startRow, 0), 0)));
    for (int d = std::max(startRow, 0); d < displRows; ++d)
        m_rows.push_back(grid.RealRowIndex(d));
    for (int c = std::max(startCol, 0); c < grid.ColCount(); ++c) {
        if (!grid.IsHiddenColumn(c))
            m_cols.push_back(c);
    }
}

void ExcelSource::content(int c, int realRow, ExcelCell& out) const {
    const int col = m_cols[static_cast<std::size_t>(c)];
    out.text = m_grid.CellView(col, realRow);
    out.kind = ExcelCell::Kind::Text;
    out.style.number = ExcelNumber::General;
    const CellKind kind = m_grid.Kind(col, realRow);
    if (kind != CellKind::Text) {
        const double v = m_grid.Value(col, realRow);
        // A value no spreadsheet can hold stays the text the grid shows. So does a date
        // before 1 March 1900: spreadsheet programs take 1900 for a leap year and show serial 0
        // as "00.01.1900", so such serials would read a day or more off what the grid shows.
        const bool earlyDate = kind == CellKind::Date && v < ExcelFirstSafeDate;
        if (std::isfinite(v) && !earlyDate) {
            out.kind = ExcelCell::Kind::Number;
            out.number = v;
            out.style.number = kind == CellKind::Date   ? ExcelNumber::Date
                               : kind == CellKind::Time ? ExcelNumber::Time
                                                        : ExcelNumber::Integer;
        }
    }
    if (out.kind == ExcelCell::Kind::Text && out.text.isEmpty())
        out.kind = ExcelCell::Kind::Empty;
}

void ExcelSource::cell(int c, int realRow, ExcelCell& out) const {
    content(c, realRow, out);
    // Nothing is written for an empty cell, so its look is not asked for.
    if (out.kind == ExcelCell::Kind::Empty)
        return;
    const int col = m_cols[static_cast<std::size_t>(c)];

    const TCellLook look = m_grid.CellLook(col, realRow);
    out.style.align = m_grid.CellAlignment(col, realRow);
    // The title row is drawn in the bold fixed font.
    out.style.bold = look.Bold || realRow < m_grid.FixedRows();
    out.style.hasFill = look.HasBrush;
    out.style.fill = look.Brush;
    out.style.hasFont = look.HasFont;
    out.style.font = look.Font;
}
