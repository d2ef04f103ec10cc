#include "platform/writers/GridWriters.h"

#include "platform/base/Errors.h"
#include "platform/writers/WriterSupport.h"

#include <algorithm>
#include <functional>

using namespace writers;

namespace {

[[noreturn]] void refuse(const QString& reason) {
    throw EVantreelError(reason + QStringLiteral(" Nothing was exported."));
}

// A negative start, or one before the previous column's start (which leaves that column less
// than no room), refuses the export: dropping or shifting a column without a word would lose
// the user's data. An equal start is fine: it is what an empty column gets by default.
void checkOrder(const QList<qint64>& positions, const std::function<QString(qsizetype)>& name) {
    for (qsizetype k = 0; k < positions.size(); ++k) {
        if (positions[k] < 0)
            refuse(QStringLiteral("The start position %1 of the column \"%2\" is negative.")
                       .arg(positions[k])
                       .arg(name(k)));
        if (k > 0 && positions[k] < positions[k - 1])
            refuse(QStringLiteral("The start position %1 of the column \"%2\" is smaller than %3, "
                                  "the start position of the column \"%4\" before it.")
                       .arg(positions[k])
                       .arg(name(k))
                       .arg(positions[k - 1])
                       .arg(name(k - 1)));
    }
}

// Start of each exported column. A column without a position of its own starts where the one
// before it starts.
std::vector<qint64> startPositions(const QList<qint64>& positions, size_t columns) {
    std::vector<qint64> starts(columns, 0);
    qint64 previous = 0;
    for (size_t k = 0; k < columns; ++k) {
        if (k < static_cast<size_t>(positions.size()))
            previous = positions[static_cast<qsizetype>(k)];
        starts[k] = previous;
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

bool startsPair(QStringView text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// At most `width` characters of the text, a surrogate pair counting as one character, and in
// *chars how many characters that is. Positions count characters so that a field starts where
// its position says whatever lies before it.
QStringView cut(QStringView text, qint64 width, qint64* chars) {
    qint64 n = 0;
    qsizetype i = 0;
    while (i < text.size() && n < width) {
        i += startsPair(text, i) ? 2 : 1;
        ++n;
    }
    *chars = n;
    return text.first(i);
}

} // namespace

QList<qint64> FixedPositionsFromText(const QStringList& titles, const QStringList& texts) {
    QList<qint64> positions;
    positions.reserve(texts.size());
    for (qsizetype k = 0; k < texts.size(); ++k) {
        bool ok = false;
        const qint64 value = texts[k].trimmed().toLongLong(&ok, 10);
        if (!ok)
            refuse(QStringLiteral("The start position \"%1\" of the column \"%2\" is not a whole "
                                  "number.")
                       .arg(texts[k], titles.value(k)));
        positions.append(value);
    }
    checkOrder(positions, [&](qsizetype k) { return titles.value(k); });
    return positions;
}

void SaveToFixed(const StringGrid& grid, const QString& fileName, const QList<qint64>& positions,
                 const WriterProgress& progress) {
    const std::vector<int> cols = ExportedColumns(grid, grid.Options.SaveHiddenCells);
    checkOrder(positions, [&](qsizetype k) {
        const int col = k < static_cast<qsizetype>(cols.size()) ? cols[static_cast<size_t>(k)] : -1;
        const QString title = grid.FixedRows() > 0 ? grid.Cells(col, 0) : QString();
        return title.isEmpty() ? QString::number(k + 1) : title;
    });
    const std::vector<qint64> starts = startPositions(positions, cols.size());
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
                const qint64 width = starts[k + 1] - starts[k];
                qint64 chars = 0;
                text = cut(text, width, &chars);
                out.WriteUtf8(text);
                out.WriteBlanks(width - chars);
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
