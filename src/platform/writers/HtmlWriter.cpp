#include "platform/writers/GridWriters.h"

#include "platform/base/Errors.h"
#include "platform/writers/WriterSupport.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

using namespace writers;

namespace {

// Control characters other than tab, line feed and carriage return are not allowed in an HTML
// document, not even as character references; a report line can carry them all the same.
bool isForbiddenControl(char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7F && c <= 0x9F);
}

// Text with & < > " as entities. In element content line breaks become <br>; in an attribute
// they stay line breaks (as character references) so a tooltip keeps its lines. A control
// character that HTML does not allow becomes U+FFFD, so the file stays valid.
void writeEscaped(OutputFile& out, QStringView text, bool attribute) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const char* entity = nullptr;
        switch (c) {
        case u'&':
            entity = "&amp;";
            break;
        case u'<':
            entity = "&lt;";
            break;
        case u'>':
            entity = "&gt;";
            break;
        case u'"':
            entity = "&quot;";
            break;
        case u'\r':
        case u'\n':
            if (attribute)
                entity = c == u'\r' ? "&#13;" : "&#10;";
            else if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                entity = ""; // CR LF is one break; the LF writes it
            else
                entity = "<br>";
            break;
        default:
            if (!isForbiddenControl(c))
                continue;
            entity = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
            break;
        }
        out.WriteUtf8(text.sliced(start, i - start));
        out.Write(QByteArrayView(entity, static_cast<qsizetype>(std::strlen(entity))));
        start = i + 1;
    }
    out.WriteUtf8(text.sliced(start));
}

const char* alignName(TAlignment a) {
    switch (a) {
    case taRightJustify:
        return "right";
    case taCenter:
        return "center";
    default:
        return "left";
    }
}

void writeCell(OutputFile& out, const StringGrid& grid, int col, int row, bool header) {
    const THTMLSettings& html = grid.Options.HTMLSettings;
    out.Write(header ? "<th" : "<td");
    if (html.ExportColors) {
        // Built on the stack: a million rows must not cost a million allocations.
        char style[128];
        qsizetype n = 0;
        const auto put = [&](const char* s) {
            const size_t len = std::strlen(s);
            std::memcpy(style + n, s, len);
            n += static_cast<qsizetype>(len);
        };
        const TAlignment align = grid.CellAlignment(col, row);
        // A data cell is left-aligned unless told otherwise; a header cell is centred.
        if (header || align != taLeftJustify) {
            put("text-align:");
            put(alignName(align));
            put(";");
        }
        const TCellLook look = grid.CellLook(col, row);
        if (look.HasBrush) {
            put("background-color:");
            n += WriteHtmlColor(look.Brush, style + n);
            put(";");
        }
        if (look.HasFont) {
            put("color:");
            n += WriteHtmlColor(look.Font, style + n);
            put(";");
        }
        if (look.Bold)
            put("font-weight:bold;");
        if (n > 0) {
            out.Write(" style=\"");
            out.Write(QByteArrayView(style, n - 1)); // without the last ';'
            out.Write('"');
        }
    }
    if (grid.HasComment(col, row)) {
        out.Write(" title=\"");
        writeEscaped(out, grid.Comment(col, row), true);
        out.Write('"');
    }
    out.Write('>');
    writeEscaped(out, grid.CellView(col, row), false);
    out.Write(header ? "</th>" : "</td>");
}

// The prefix text, the table and the suffix text.
void writeTable(OutputFile& out, const StringGrid& grid, const WriterProgress& progress) {
    const THTMLSettings& html = grid.Options.HTMLSettings;
    if (!html.PrefixText.isEmpty()) {
        out.WriteUtf8(html.PrefixText);
        out.Write("\r\n");
    }
    out.Write(QStringLiteral("<table border=\"%1\" cellspacing=\"%2\" cellpadding=\"%3\" "
                             "width=\"%4%\">\r\n")
                  .arg(html.BorderSize)
                  .arg(html.CellSpacing)
                  .arg(html.CellPadding)
                  .arg(html.Width)
                  .toUtf8());

    const std::vector<int> cols = ExportedColumns(grid, grid.Options.SaveHiddenCells);
    const ExportedRows rows(grid, WithTitleRow(grid));
    ProgressTicker ticker(progress, rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        const bool header = rows.IsFixed(i);
        out.Write("<tr>");
        for (const int col : cols)
            writeCell(out, grid, col, row, header);
        out.Write("</tr>\r\n");
        ticker.Row(i + 1);
    }
    out.Write("</table>\r\n");
    ticker.Finish();
    if (!html.SuffixText.isEmpty()) {
        out.WriteUtf8(html.SuffixText);
        out.Write("\r\n");
    }
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Whether buf[p..] is a closing body tag: "</body" in any letter case, then '>' or a blank.
bool isBodyClose(const QByteArray& buf, qsizetype p) {
    static const char tag[] = "</body";
    constexpr qsizetype len = sizeof(tag) - 1;
    if (p + len >= buf.size())
        return false;
    for (qsizetype k = 0; k < len; ++k) {
        char c = buf[p + k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tag[k])
            return false;
    }
    const char next = buf[p + len];
    return next == '>' || isAsciiSpace(next);
}

// Offset of the last closing body tag of the file, or -1. Reads backwards in blocks, so a
// large earlier export is not loaded whole.
qint64 findLastBodyClose(QFile& file) {
    constexpr qint64 Block = 1 << 16;
    constexpr qint64 Overlap = 8; // a tag that starts in one block and ends in the next
    const qint64 size = file.size();
    qint64 end = size;
    while (end > 0) {
        const qint64 begin = std::max<qint64>(0, end - Block);
        if (!file.seek(begin))
            return -1;
        const QByteArray buf = file.read(std::min(size, end + Overlap) - begin);
        for (qsizetype p = std::min<qsizetype>(end - begin, buf.size()) - 1; p >= 0; --p) {
            if (buf[p] == '<' && isBodyClose(buf, p))
                return begin + p;
        }
        end = begin;
    }
    return -1;
}

// Copies bytes [from, to) of the old file; returns the last byte copied (0 when none).
char copyRange(QFile& in, OutputFile& out, qint64 from, qint64 to, const QString& fileName) {
    char last = 0;
    if (!in.seek(from))
        throw EWriteError(fileName, in.errorString());
    qint64 left = to - from;
    while (left > 0) {
        const QByteArray chunk = in.read(std::min<qint64>(left, OutputFile::Capacity));
        if (chunk.isEmpty())
            throw EWriteError(fileName, in.errorString());
        out.Write(chunk);
        last = chunk.back();
        left -= chunk.size();
    }
    return last;
}

} // namespace

void SaveToHTML(const StringGrid& grid, const QString& fileName, bool append,
                const WriterProgress& progress) {
    // An empty file holds no document to put the table into: it gets a whole one, as a missing
    // file does, so that the charset is declared.
    const QFileInfo existing(fileName);
    if (append && existing.exists() && existing.size() > 0) {
        // The new table goes before the old document's closing body tag; every other byte of
        // the old file stays as it was. The result replaces the file only once it is complete.
        OutputFile out(fileName, OutputFile::Mode::Replace);
        QFile old(fileName);
        if (!old.open(QIODevice::ReadOnly))
            throw EWriteError(fileName, old.errorString());
        const qint64 size = old.size();
        const qint64 at = findLastBodyClose(old);
        const qint64 split = at < 0 ? size : at;
        const char last = copyRange(old, out, 0, split, fileName);
        if (split > 0 && !EndsLine(last))
            out.Write("\r\n");
        writeTable(out, grid, progress);
        copyRange(old, out, split, size, fileName);
        out.Finish();
        return;
    }

    const THTMLSettings& html = grid.Options.HTMLSettings;
    OutputFile out(fileName, OutputFile::Mode::Replace);
    out.Write("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>");
    writeEscaped(out, html.Title, true); // a title holds no markup, so no <br>
    out.Write("</title>\r\n</head>\r\n<body>\r\n");
    writeTable(out, grid, progress);
    out.Write("</body>\r\n</html>\r\n");
    out.Finish();
}
