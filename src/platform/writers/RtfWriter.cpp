#include "platform/writers/GridRTFIO.h"

#include "platform/base/Errors.h"
#include "platform/writers/RtfText.h"
#include "platform/writers/WriterSupport.h"

#include <QFileInfo>

#include <algorithm>
#include <unordered_map>

using namespace writers;

namespace {

// Roughly the width of one character of the 8-point grid font, and the cell's inner margin.
constexpr int TwipsPerChar = 90;
constexpr int CellGap = 70;
constexpr int MinCellWidth = 360;
constexpr int MaxCellWidth = 9000;

// The colours that the cells use, numbered for the colour table (0 is the reader's default).
class ColorTable {
public:
    int Index(TColor c) {
        const auto [it, added] = m_index.try_emplace(c, static_cast<int>(m_colors.size()) + 1);
        if (added)
            m_colors.push_back(c);
        return it->second;
    }
    int Find(TColor c) const { return m_index.at(c); }
    std::string Rtf() const {
        std::string s = "{\\colortbl;";
        for (const TColor c : m_colors) {
            const auto v = static_cast<std::uint32_t>(c);
            s += "\\red" + std::to_string(v & 0xFF) + "\\green" + std::to_string((v >> 8) & 0xFF) +
                 "\\blue" + std::to_string((v >> 16) & 0xFF) + ';';
        }
        return s + "}\r\n";
    }

private:
    std::unordered_map<TColor, int> m_index;
    std::vector<TColor> m_colors;
};

qsizetype longestLine(QStringView text) {
    qsizetype longest = 0;
    ForEachLine(text, [&](QStringView line) { longest = std::max(longest, line.size()); });
    return longest;
}

const char* alignWord(TAlignment a) {
    switch (a) {
    case taRightJustify:
        return "\\qr";
    case taCenter:
        return "\\qc";
    default:
        return "\\ql";
    }
}

} // namespace

bool TAdvGridRTFIO::ExportRTF(const QString& fileName, const WriterProgress& progress) const {
    if (!AdvStringGrid)
        throw EVantreelError(QStringLiteral("No grid is attached to the RTF export."));
    if (ExportOverwrite == omNever && QFileInfo::exists(fileName))
        return false;
    const StringGrid& grid = *AdvStringGrid;
    const TASGRTFIOOptions& opt = Options;
    const bool selectedOnly = opt.ExportSelectedCells;
    const auto selected = [&](int col, int row) {
        return !selectedOnly || (IsSelected && IsSelected(col, row));
    };

    std::vector<int> cols;
    for (int c = std::max(GridStartCol, 0); c < grid.ColCount(); ++c) {
        if (opt.ExportHiddenColumns || !grid.IsHiddenColumn(c))
            cols.push_back(c);
    }
    // The rows the user sees from the start row on; when only the selection goes out, the rows
    // and columns that hold none of it are left out.
    std::vector<int> rows;
    std::vector<bool> colUsed(cols.size(), !selectedOnly);
    const int shown = grid.DisplRowCount();
    const int startRow = std::max(GridStartRow, 0);
    for (int d = 0; d < shown; ++d) {
        const int row = grid.RealRowIndex(d);
        if (row < startRow)
            continue;
        bool any = !selectedOnly;
        for (size_t k = 0; selectedOnly && k < cols.size(); ++k) {
            if (selected(cols[k], row)) {
                any = true;
                colUsed[k] = true;
            }
        }
        if (any)
            rows.push_back(row);
    }
    if (selectedOnly) {
        std::vector<int> kept;
        for (size_t k = 0; k < cols.size(); ++k) {
            if (colUsed[k])
                kept.push_back(cols[k]);
        }
        cols.swap(kept);
    }
    // RTF knows no table row without a cell; with no column to write there is no table.
    if (cols.empty())
        rows.clear();

    // First pass: column widths and the colours in use.
    const bool fonts = opt.ExportCellProperties;
    const bool backs = opt.ExportBackGround;
    std::vector<qsizetype> longest(cols.size(), 0);
    ColorTable colors;
    for (const int row : rows) {
        for (size_t k = 0; k < cols.size(); ++k) {
            if (!selected(cols[k], row))
                continue;
            longest[k] = std::max(longest[k], longestLine(grid.CellView(cols[k], row)));
            if (fonts || backs) {
                const TCellLook look = grid.CellLook(cols[k], row);
                if (fonts && look.HasFont)
                    colors.Index(look.Font);
                if (backs && look.HasBrush)
                    colors.Index(look.Brush);
            }
        }
    }
    std::vector<std::string> cellx(cols.size());
    qsizetype x = 0;
    for (size_t k = 0; k < cols.size(); ++k) {
        const qsizetype w = 2 * CellGap + longest[k] * TwipsPerChar;
        x += std::clamp<qsizetype>(w, MinCellWidth, MaxCellWidth);
        cellx[k] = "\\cellx" + std::to_string(x);
    }

    OutputFile out(fileName, OutputFile::Mode::Replace);
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"
                    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}\r\n";
    s += colors.Rtf();
    s += "\\viewkind4\\pard\\plain\\f0\\fs16\r\n";
    out.Write(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));

    // A file of a million rows runs to a gigabyte or more, so every byte repeated per cell
    // counts: the row's paragraph settings are given once and each cell's character formatting
    // lives in a group of its own, which also keeps it from leaking into the next cell.
    static const char border[] = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                 "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    const auto rowStart = [&](bool title) {
        std::string r = "\\trowd\\trgaph" + std::to_string(CellGap) + "\\trleft0";
        if (opt.ExportMsWordFeatures)
            r += title ? "\\trhdr\\trkeep" : "\\trkeep";
        return r + "\r\n";
    };
    // Without backgrounds every row has the same cell definitions.
    std::string cellDefs;
    for (size_t k = 0; k < cols.size(); ++k)
        cellDefs += (opt.ExportBorders ? border : "") + cellx[k];
    const std::string titleStart = rowStart(true);
    const std::string dataStart = rowStart(false);

    ProgressTicker ticker(progress, static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = rows[i];
        const bool title = row < grid.FixedRows();
        s = title ? titleStart : dataStart;
        if (!backs) {
            s += cellDefs;
        } else {
            for (size_t k = 0; k < cols.size(); ++k) {
                if (opt.ExportBorders)
                    s += border;
                if (selected(cols[k], row)) {
                    const TCellLook look = grid.CellLook(cols[k], row);
                    if (look.HasBrush)
                        s += "\\clcbpat" + std::to_string(colors.Find(look.Brush));
                }
                s += cellx[k];
            }
        }
        s += "\r\n\\pard\\plain\\intbl\\f0\\fs16";
        for (size_t k = 0; k < cols.size(); ++k) {
            const int col = cols[k];
            if (!selected(col, row)) {
                s += "\\cell";
                continue;
            }
            bool bold = false;
            bool group = false;
            if (fonts) {
                // Alignment is a paragraph setting and would carry over to the next cell, so
                // every cell starts its paragraph afresh; readers take \qr and the like only
                // after \pard.
                s += "\\pard\\intbl";
                s += alignWord(grid.CellAlignment(col, row));
                const TCellLook look = grid.CellLook(col, row);
                bold = look.Bold || title; // the title row is bold on screen
                group = bold || look.HasFont;
                if (group)
                    s += '{';
                if (look.HasFont)
                    s += "\\cf" + std::to_string(colors.Find(look.Font));
                if (bold)
                    s += "\\b";
            }
            const QStringView text = grid.CellView(col, row);
            const bool html = opt.ConvertHTML && HasSimpleHtml(text);
            if (html && !group) {
                s += '{';
                group = true;
            }
            s += ' '; // ends the control word before the text
            if (html)
                AppendRtfHtml(s, text, bold);
            else
                AppendRtfText(s, text);
            if (group)
                s += '}';
            s += "\\cell";
        }
        s += "\\row\r\n";
        out.Write(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
        ticker.Row(static_cast<int>(i + 1));
    }
    out.Write("\\pard\\par\r\n}\r\n");
    out.Finish();
    ticker.Finish();
    return true;
}
