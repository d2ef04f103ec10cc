#pragma once
// The part of a grid that goes into a worksheet, as the user sees it: the display rows from a
// start row on (the filter applied, the title row included), the columns from a start column
// on without the hidden ones, and per cell its value and its look.
//
// Rows and columns are taken once, when the source is made: an export lets the window handle
// events while it runs, and a filter applied meanwhile must not mix two sets of rows into one
// sheet.

#include "platform/grid/StringGrid.h"

#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// Told now and then of the rows written so far and the rows in all.
using ExcelProgress = std::function<void(int done, int total)>;
// The serial number of 1 March 1900 (day zero 30 December 1899), the first date that every
// spreadsheet program shows as we do.
inline constexpr double ExcelFirstSafeDate = 61;
// Rows between two progress reports.
inline constexpr int ExcelProgressStep = 5000;

enum class ExcelNumber : std::uint8_t { General = 0, Date = 1, Time = 2, Integer = 3 };

struct ExcelStyle {
    TAlignment align = taLeftJustify;
    bool bold = false;
    bool hasFill = false;
    bool hasFont = false;
    TColor fill = clWhite;
    TColor font = clBlack;
    ExcelNumber number = ExcelNumber::General;

    // Every field packed into one number, for caches keyed by style.
    std::uint64_t key() const;
};

struct ExcelCell {
    enum class Kind { Empty, Text, Number } kind = Kind::Empty;
    QStringView text;  // Text: the cell's text, not yet cut or cleaned
    double number = 0; // Number: the value (dates and times as serial numbers)
    ExcelStyle style;
};

class ExcelSource {
public:
    ExcelSource(const StringGrid& grid, int startRow, int startCol);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int colCount() const { return static_cast<int>(m_cols.size()); }
    // The real grid row shown in sheet row r.
    int gridRow(int r) const { return m_rows[static_cast<std::size_t>(r)]; }

    // Cell c of a row; realRow as given by gridRow(). content() fills kind, text, number and
    // the style's number format; cell() also asks the grid for the rest of the style (not for
    // empty cells, which nobody sees).
    void content(int c, int realRow, ExcelCell& out) const;
    void cell(int c, int realRow, ExcelCell& out) const;

private:
    const StringGrid& m_grid;
    std::vector<int> m_rows;
    std::vector<int> m_cols;
};
