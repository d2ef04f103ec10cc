#include "platform/writers/GridWriters.h"

#include "platform/writers/TextWidth.h"
#include "platform/writers/WriterSupport.h"

#include <QFileInfo>

#include <algorithm>

using namespace writers;

namespace {

// Columns line up by what a fixed-pitch font shows: a Chinese character takes two columns and
// a combining accent none, so widths are display widths, not code units.
qsizetype longestLine(QStringView text) {
    qsizetype longest = 0;
    ForEachLine(text, [&](QStringView line) { longest = std::max(longest, DisplayWidth(line)); });
    return longest;
}

bool hasLineBreak(QStringView text) {
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

// Writes one text line of aligned columns. Padding is held back until something follows it, so
// no line ends in blanks that only fill a column.
class LineWriter {
public:
    LineWriter(OutputFile& out, const std::vector<qsizetype>& widths)
        : m_out(out), m_widths(widths) {}
    void Cell(size_t k, QStringView text) {
        if (k > 0)
            ++m_pending; // the blank between two columns
        if (!text.isEmpty()) {
            m_out.WriteBlanks(m_pending);
            m_pending = 0;
            m_out.WriteUtf8(text);
        }
        m_pending += m_widths[k] - DisplayWidth(text);
    }
    void End() {
        m_out.Write("\r\n");
        m_pending = 0;
    }

private:
    OutputFile& m_out;
    const std::vector<qsizetype>& m_widths;
    qsizetype m_pending = 0;
};

} // namespace

void SaveToASCII(const StringGrid& grid, const QString& fileName, bool append,
                 const WriterProgress& progress) {
    const std::vector<int> cols = ExportedColumns(grid, grid.Options.SaveHiddenCells);
    const ExportedRows rows(grid, WithTitleRow(grid));

    std::vector<qsizetype> widths(cols.size(), 0);
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        for (size_t k = 0; k < cols.size(); ++k)
            widths[k] = std::max(widths[k], longestLine(grid.CellView(cols[k], row)));
    }

    const bool appending = append && QFileInfo::exists(fileName);
    OutputFile out(fileName, appending ? OutputFile::Mode::Append : OutputFile::Mode::Replace);
    if (out.OriginalSize() > 0 && !EndsLine(out.OriginalLastByte()))
        out.Write("\r\n");

    LineWriter line(out, widths);
    // A cell of several lines makes its grid row several text lines, each column keeping its
    // place, so nothing of the text is lost and the columns still line up.
    std::vector<std::vector<QStringView>> cellLines(cols.size());
    ProgressTicker ticker(progress, rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        bool multiLine = false;
        for (const int col : cols) {
            if (hasLineBreak(grid.CellView(col, row))) {
                multiLine = true;
                break;
            }
        }
        if (!multiLine) {
            for (size_t k = 0; k < cols.size(); ++k)
                line.Cell(k, grid.CellView(cols[k], row));
            line.End();
        } else {
            size_t lineCount = 0;
            for (size_t k = 0; k < cols.size(); ++k) {
                cellLines[k].clear();
                ForEachLine(grid.CellView(cols[k], row),
                            [&](QStringView part) { cellLines[k].push_back(part); });
                lineCount = std::max(lineCount, cellLines[k].size());
            }
            for (size_t l = 0; l < lineCount; ++l) {
                for (size_t k = 0; k < cols.size(); ++k)
                    line.Cell(k, l < cellLines[k].size() ? cellLines[k][l] : QStringView());
                line.End();
            }
        }
        ticker.Row(i + 1);
    }
    out.Finish();
    ticker.Finish();
}
