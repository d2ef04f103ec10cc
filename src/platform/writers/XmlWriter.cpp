/*
 * Exports a string grid as an XML file: a list element holding one record element per exported
 * row, with one child element per exported column. SaveToXML first checks the encoding name and
 * every element name, so a bad setting throws before the output file is opened. It then writes the
 * byte-order mark and hands all further output to XmlOut. XmlOut splits each string into pieces
 * that fit one reserved block of the output file, escapes character data and encodes everything in
 * the chosen charset.
 */
#include "platform/writers/GridWriters.h"

#include "platform/base/Errors.h"
#include "platform/writers/WriterSupport.h"
#include "platform/writers/XmlCharset.h"

#include <algorithm>

using namespace writers;

namespace {

// Writes markup and escaped text in the file's charset.
class XmlOut {
public:
    // m_wide marks the UTF-16 forms, whose ASCII characters take two bytes each and so cannot be
    // copied byte by byte.
    XmlOut(OutputFile& out, XmlCharset charset)
        : m_out(out), m_charset(charset),
          m_wide(charset == XmlCharset::Utf16 || charset == XmlCharset::Utf16LE ||
                 charset == XmlCharset::Utf16BE) {}

    // Markup: ASCII, or element names that have been checked to fit the charset.
    void Markup(QStringView s) { encode(s, false); }
    // Character data: & < > as entities, CR as a reference so that it survives the parser's
    // line-end folding, characters the charset lacks as references, and characters XML does
    // not allow at all as U+FFFD so the file always parses.
    void Text(QStringView s) { encode(s, true); }

private:
    void encode(QStringView s, bool escape) {
        // The longest output of one code unit is a reference like "&#x10FFFF;" in UTF-16.
        constexpr qsizetype MaxBytes = 20;
        // Each code unit of a piece produces at most MaxBytes bytes, so a whole piece fits in what
        // Reserve grants.
        constexpr qsizetype Piece = OutputFile::Capacity / MaxBytes;
        while (!s.isEmpty()) {
            qsizetype n = std::min(s.size(), Piece);
            // A piece must not end between the two halves of a surrogate pair, or each half would
            // be read alone and replaced by U+FFFD; the high half moves to the next piece instead.
            if (n < s.size() && s[n - 1].isHighSurrogate())
                --n;
            char* o = m_out.Reserve(n * MaxBytes);
            o = encodePiece(s.first(n), escape, o);
            // Commit takes the end pointer encodePiece returned, so only the bytes actually
            // written count.
            m_out.Commit(o);
            s = s.sliced(n);
        }
    }

    // UTF-8 and the single-byte charsets share ASCII's bytes, so for those the byte goes out as it
    // is.
    char* ascii(char c, char* o) const {
        if (m_wide)
            return EncodeCodePoint(m_charset, static_cast<unsigned char>(c), o);
        *o++ = c;
        return o;
    }
    char* ascii(const char* s, char* o) const {
        for (; *s; ++s)
            o = ascii(*s, o);
        return o;
    }
    // Writes a hexadecimal character reference by collecting digits lowest first and emitting them
    // in reverse. U+4E2D collects D, 2, E, 4 and writes "&#x4E2D;". Eight digits cover any 32-bit
    // value.
    char* reference(char32_t cp, char* o) const {
        static const char hex[] = "0123456789ABCDEF";
        char digits[8];
        int n = 0;
        // A do/while, so that a zero value still yields one digit.
        do {
            digits[n++] = hex[cp & 0xF];
            cp >>= 4;
        } while (cp != 0);
        o = ascii("&#x", o);
        while (n > 0)
            o = ascii(digits[--n], o);
        return ascii(';', o);
    }

    char* encodePiece(QStringView s, bool escape, char* o) const {
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t cp = s[i].unicode();
            if (cp < 0x80) {
                if (escape) {
                    switch (cp) {
                    case '&':
                        o = ascii("&amp;", o);
                        continue;
                    case '<':
                        o = ascii("&lt;", o);
                        continue;
                    case '>':
                        o = ascii("&gt;", o);
                        continue;
                    case '\r':
                        o = ascii("&#xD;", o);
                        continue;
                    default:
                        break;
                    }
                }
                // Tab and LF are kept. Other controls below 0x20 are not XML characters and become
                // U+FFFD in text, while Markup copies them unchanged.
                if (cp >= 0x20 || cp == '\t' || cp == '\n' || !escape) {
                    o = ascii(static_cast<char>(cp), o);
                    continue;
                }
                cp = 0xFFFD;
            } else if (QChar::isSurrogate(cp)) {
                // A pair is combined into one code point; a lone half, including a high half at
                // the very end of the string, becomes U+FFFD.
                if (QChar::isHighSurrogate(cp) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                    cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
                    ++i;
                } else {
                    cp = 0xFFFD;
                }
            }
            // Catches U+FFFE, U+FFFF and any other code point XML forbids, including those that
            // reach here from the surrogate branch.
            if (!IsXmlChar(cp))
                cp = 0xFFFD;
            // A code point the charset lacks becomes a reference: in ASCII, é is written "&#xE9;".
            // In ASCII and Latin-1, U+FFFD itself is written as a reference in the same way.
            o = CanEncode(m_charset, cp) ? EncodeCodePoint(m_charset, cp, o) : reference(cp, o);
        }
        return o;
    }

    OutputFile& m_out;
    XmlCharset m_charset;
    bool m_wide;
};

// Names a column for an error message. This is its title in the first fixed row, in quotes, when
// that title is not empty; otherwise it is its 1-based number, so index 2 with no title gives "3".
QString columnName(const StringGrid& grid, int col) {
    if (grid.FixedRows() > 0) {
        const QString title = grid.Cells(col, grid.RealRowIndex(0));
        if (!title.isEmpty())
            return QStringLiteral("\"%1\"").arg(title);
    }
    return QString::number(col + 1);
}

// A name that is no XML name, or one that the file's encoding cannot hold: names, unlike text,
// cannot be written as character references. Which of the two it is tells the user what to do.
void checkName(const QString& name, XmlCharset charset, const QString& encodingName) {
    if (IsValidElementName(name, charset))
        return;
    // UTF-8 holds every code point, so a name that passes there is a valid XML name and only the
    // encoding is at fault.
    if (IsValidElementName(name, XmlCharset::Utf8))
        throw EVantreelError(
            QStringLiteral("The XML element name \"%1\" cannot be written in the encoding %2.")
                .arg(name, encodingName));
    throw EVantreelError(QStringLiteral("\"%1\" is not a valid XML element name.").arg(name));
}

} // namespace

void SaveToXML(const StringGrid& grid, const QString& fileName, const QString& listDescr,
               const QString& recordDescr, const QStringList& fieldDescr, bool exportEmptyCells,
               const WriterProgress& progress) {
    // Everything is checked before the file is touched: a refused export leaves no trace.
    const QString encodingName = grid.Options.XMLEncoding.trimmed();
    // The trimmed name is both looked up and written into the XML declaration; the error message
    // shows the option untrimmed.
    const std::optional<XmlCharset> charset = XmlCharsetForName(encodingName);
    if (!charset)
        throw EVantreelError(QStringLiteral("\"%1\" is not a supported XML encoding.")
                                 .arg(grid.Options.XMLEncoding));

    const std::vector<int> cols = ExportedColumns(grid, grid.Options.SaveHiddenCells);
    for (const QString* name : {&listDescr, &recordDescr})
        checkName(*name, *charset, encodingName);
    // Field names are matched to exported columns by position, not by grid index. With three
    // exported columns and two names, the message names cols[2], the first column without a name.
    // Surplus names are ignored.
    if (static_cast<size_t>(fieldDescr.size()) < cols.size())
        throw EVantreelError(QStringLiteral("No XML element name is given for the column %1.")
                                 .arg(columnName(grid, cols[fieldDescr.size()])));
    for (size_t k = 0; k < cols.size(); ++k)
        checkName(fieldDescr[static_cast<qsizetype>(k)], *charset, encodingName);

    const ExportedRows rows(grid, WithTitleRow(grid));
    OutputFile out(fileName, OutputFile::Mode::Replace);
    // The mark goes out before XmlOut writes anything, so it forms the first bytes of the file; it
    // is empty for every charset but plain UTF-16.
    out.Write(ByteOrderMark(*charset));
    XmlOut xml(out, *charset);
    xml.Markup(u"<?xml version=\"1.0\" encoding=\"");
    xml.Markup(encodingName);
    xml.Markup(u"\"?>\r\n<");
    xml.Markup(listDescr);
    xml.Markup(u">\r\n");

    // Each column's tags, made once.
    std::vector<QString> open(cols.size());
    std::vector<QString> close(cols.size());
    // The tags are built once here rather than per cell. Field elements are indented four blanks
    // and records two, and every line ends with CRLF.
    for (size_t k = 0; k < cols.size(); ++k) {
        const QString& name = fieldDescr[static_cast<qsizetype>(k)];
        open[k] = QStringLiteral("    <%1>").arg(name);
        close[k] = QStringLiteral("</%1>\r\n").arg(name);
    }
    const QString recordOpen = QStringLiteral("  <%1>\r\n").arg(recordDescr);
    const QString recordClose = QStringLiteral("  </%1>\r\n").arg(recordDescr);

    ProgressTicker ticker(progress, rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const int row = rows.Real(i);
        xml.Markup(recordOpen);
        for (size_t k = 0; k < cols.size(); ++k) {
            const QStringView text = grid.CellView(cols[k], row);
            // An empty cell is left out entirely unless exportEmptyCells is set; the record
            // element is still written even when all of its cells are empty.
            if (text.isEmpty() && !exportEmptyCells)
                continue;
            xml.Markup(open[k]);
            // Only cell text is escaped; the tags hold names checked above, so Markup writes them
            // unchanged.
            xml.Text(text);
            xml.Markup(close[k]);
        }
        xml.Markup(recordClose);
        // Reports i + 1 rows done after each complete record.
        ticker.Row(i + 1);
    }
    xml.Markup(u"</");
    xml.Markup(listDescr);
    xml.Markup(u">\r\n");
    // The file is finished before the ticker, so the end of the progress comes only once the file
    // is complete.
    out.Finish();
    ticker.Finish();
}
