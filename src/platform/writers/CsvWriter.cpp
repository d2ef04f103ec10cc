#include "platform/writers/GridWriters.h"

#include "platform/base/Errors.h"
#include "platform/writers/WriterSupport.h"

#include <QFileInfo>

using namespace writers;

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool needsQuotes(QStringView s, QChar delimiter) {
    if (s.isEmpty())
        return false;
    if (isBlank(s.front()) || isBlank(s.back()))
        return true;
    for (const QChar c : s) {
        if (c == delimiter || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

void writeQuoted(OutputFile& out, QStringView s) {
    out.Write('"');
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'"') {
            out.WriteUtf8(s.sliced(start, i + 1 - start)); // the quote itself, then its double
            start = i;
        }
    }
    out.WriteUtf8(s.sliced(start));
    out.Write('"');
}

} // namespace

void SaveToCSV(const StringGrid& grid, const QString& fileName, bool append,
               const WriterProgress& progress) {
    const TGridExportOptions& opt = grid.Options;
    const QChar delimiter = opt.Delimiter.isNull() ? QChar(u',') : opt.Delimiter;
    // Such a delimiter could not be told apart from the quoting or the line ends on reading, and
    // half a surrogate pair is no character at all.
    if (delimiter == u'"' || IsLineBreak(delimiter) || delimiter.isSurrogate())
        throw EVantreelError(
            QStringLiteral("The character U+%1 cannot be used as the CSV delimiter.")
                .arg(QString::number(delimiter.unicode(), 16).toUpper().rightJustified(4, u'0')));

    const std::vector<int> cols = ExportedColumns(grid, opt.SaveHiddenCells);
    const ExportedRows rows(grid, WithTitleRow(grid));
    const bool appending = append && QFileInfo::exists(fileName);
    OutputFile out(fileName, appending ? OutputFile::Mode::Append : OutputFile::Mode::Replace);
    if (out.OriginalSize() == 0) {
        out.Write("\xEF\xBB\xBF");
    } else if (!EndsLine(out.OriginalLastByte())) {
        out.Write("\r\n"); // the old last line was not ended; ours must not run into it
    }

    ProgressTicker ticker(progress, rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        bool first = true;
        for (const int col : cols) {
            if (!first)
                out.WriteUtf8(QStringView(&delimiter, 1));
            first = false;
            // "Trim spaces" belongs to reading CSV, which this program never does: a cell's
            // blanks are part of the message and are written as they stand.
            const QStringView text = grid.CellView(col, row);
            if (opt.AlwaysQuotes || (text.isEmpty() && opt.QuoteEmptyCells) ||
                needsQuotes(text, delimiter))
                writeQuoted(out, text);
            else
                out.WriteUtf8(text);
        }
        out.Write("\r\n");
        ticker.Row(i + 1);
    }
    out.Finish();
    ticker.Finish();
}
