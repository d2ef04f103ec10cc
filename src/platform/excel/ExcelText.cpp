/*
 * Prepares cell text for both workbook formats. ExcelCellLength decides where a long text is cut
 * so that no surrogate pair is split. IsCleanExcelText and CleanExcelText then test for or replace
 * lone surrogates within that cut, giving UTF-16 text. ExcelXlsxText makes the same cut and repair
 * but produces UTF-8 with XLSX escapes. It also keeps its own count of characters, because each
 * escape adds to the length.
 */
#include "platform/excel/ExcelText.h"

#include <QChar>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_xHHHH_" starting at i.
bool isEscapeLike(QStringView text, qsizetype i) {
    if (i + 7 > text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (qsizetype k = 2; k < 6; ++k) {
        if (!isHex(text[i + k].unicode()))
            return false;
    }
    return true;
}

// Standard UTF-8 encoding of one code point in one to four bytes, chosen by range; for example
// U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

qsizetype ExcelCellLength(QStringView text) {
    if (text.size() <= ExcelMaxCellText)
        return text.size();
    qsizetype n = ExcelMaxCellText;
    // If unit 32,766 is a high surrogate and unit 32,767 is its low half, the cut moves back one.
    // A 40,000-unit text with a pair there therefore keeps 32,766 units.
    if (QChar::isHighSurrogate(text[n - 1].unicode()) && QChar::isLowSurrogate(text[n].unicode()))
        --n;
    return n;
}

bool IsCleanExcelText(QStringView text) {
    const qsizetype n = ExcelCellLength(text);
    // A text longer than a cell holds is never clean, whatever its characters are.
    if (n != text.size())
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c))
            continue;
        // A pair counts only when its low half also lies inside the kept length. A low surrogate
        // met on its own, or a high one at the end, fails the text.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        else
            return false;
    }
    return true;
}

void CleanExcelText(QStringView text, std::u16string& out) {
    out.clear();
    const qsizetype n = ExcelCellLength(text);
    out.reserve(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (!QChar::isSurrogate(c)) {
            out += c;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += c;
            out += text[++i].unicode();
        } else {
            // Each lone surrogate becomes one U+FFFD, so the output has exactly as many units as
            // the kept text.
            out += kReplacement;
        }
    }
}

bool ExcelXlsxText(QStringView text, std::string& out) {
    out.clear();
    const qsizetype whole = text.size();
    text = text.first(ExcelCellLength(text));
    const qsizetype n = text.size();
    out.reserve(static_cast<std::size_t>(n));
    // Characters as libxlsxwriter counts them: code points of the string we hand over.
    qsizetype budget = ExcelMaxCellText;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        char32_t cp = c;
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            units = 2;
        } else if (QChar::isSurrogate(c)) {
            cp = kReplacement;
        }
        // NUL would end the C string libxlsxwriter takes, and U+FFFE/U+FFFF are not allowed
        // in XML at all: those go in the escaped form that readers turn back into the code.
        const bool encode = cp == 0 || cp == 0xFFFE || cp == 0xFFFF;
        const bool escape = c == u'_' && isEscapeLike(text, i);
        // An escaped character costs seven characters in place of one: a literal "_x0041_" costs 7
        // for its first underscore, and a NUL also costs 7. Once the next character would overrun
        // the budget the loop returns false, and out holds only what fit so far.
        const qsizetype cost = encode || escape ? 7 : 1;
        if (cost > budget)
            return false;
        budget -= cost;
        if (encode) {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += "_x";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(cp >> shift) & 0xF];
            out += '_';
            continue;
        }
        if (escape)
            out += "_x005F";
        appendUtf8(out, cp);
        // Skips the low half of a pair that was already encoded as one code point.
        i += units - 1;
    }
    // False can also come from the budget check above; this test reports a cut made by
    // ExcelCellLength.
    return text.size() == whole;
}
