#include "platform/writers/GridWriters.h"

#include "platform/base/Errors.h"
#include "platform/writers/WriterSupport.h"

#include <algorithm>

using namespace writers;

namespace {

// Far beyond any column of a report; larger start positions would only pad every line of the
// file with blanks by the megabyte.
constexpr int MaxPosition = 65535;

// Start of each exported column. Negative starts count as 0 and a start before the previous
// column's counts as that one's, so fields never overlap; a column without a position of its
// own starts where the one before it starts.
std::vector<qsizetype> startPositions(const QList<int>& positions, size_t columns) {
    std::vector<qsizetype> starts(columns, 0);
    qsizetype previous = 0;
    for (size_t k = 0; k < columns; ++k) {
        qsizetype p = previous;
        if (k < static_cast<size_t>(positions.size())) {
            if (positions[static_cast<qsizetype>(k)] > MaxPosition)
                throw EVantreelError(
                    QStringLiteral("The start position %1 is too large; the largest is %2.")
                        .arg(positions[static_cast<qsizetype>(k)])
                        .arg(MaxPosition));
            p = std::max<qsizetype>(positions[static_cast<qsizetype>(k)], previous);
        }
        starts[k] = p;
        previous = p;
    }
    return starts;
}

// One line per record: the line breaks of a cell become blanks (CR LF one blank).
QStringView flattened(QStringView text, QString& scratch) {
    if (!std::any_of(text.begin(), text.end(), IsLineBreak))
        return text;
    scratch.clear();
    bool first = true;
    ForEachLine(text, [&](QStringView part) {
        if (!first)
            scratch += u' ';
        first = false;
        scratch += part;
    });
    return scratch;
}

// At most width code units, never ending inside a surrogate pair.
QStringView cut(QStringView text, qsizetype width) {
    if (text.size() <= width)
        return text;
    qsizetype n = width;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n;
    return text.first(n);
}

} // namespace

void SaveToFixed(const StringGrid& grid, const QString& fileName, const QList<int>& positions,
                 const WriterProgress& progress) {
    const std::vector<int> cols = ExportedColumns(grid, grid.Options.SaveHiddenCells);
    const std::vector<qsizetype> starts = startPositions(positions, cols.size());
    const ExportedRows rows(grid, WithTitleRow(grid));

    OutputFile out(fileName, OutputFile::Mode::Replace);
    QString scratch;
    ProgressTicker ticker(progress, rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        // The line starts with blanks up to the first column's position.
        out.WriteBlanks(cols.empty() ? 0 : starts[0]);
        for (size_t k = 0; k < cols.size(); ++k) {
            QStringView text = flattened(grid.CellView(cols[k], row), scratch);
            if (k + 1 < cols.size()) {
                const qsizetype width = starts[k + 1] - starts[k];
                text = cut(text, width);
                out.WriteUtf8(text);
                out.WriteBlanks(width - text.size());
            } else {
                out.WriteUtf8(text);
            }
        }
        out.Write("\r\n");
        ticker.Row(i + 1);
    }
    out.Finish();
    ticker.Finish();
}
