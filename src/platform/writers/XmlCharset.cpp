/*
 * Maps encoding names to the charsets the XML writer supports and turns code points into bytes of
 * those charsets. XmlCharsetForName picks the charset from the Names table, and CanEncode decides
 * whether a code point fits. EncodeCodePoint may only be given code points CanEncode accepted,
 * since it narrows Latin-1 and ASCII values unchecked. IsValidElementName combines the XML
 * name-character tests with CanEncode, and ByteOrderMark gives the bytes that go before everything
 * else in a plain UTF-16 file.
 */
#include "platform/writers/XmlCharset.h"

#include <QString>

#include <array>

namespace writers {

namespace {

// One alias row; several rows may name the same charset.
struct CharsetName {
    const char* name;
    XmlCharset charset;
};

// Only names that XML readers know: a declaration naming an alias they do not know would make
// the file unreadable although every byte of it is right.
constexpr CharsetName Names[] = {
    {"UTF-8", XmlCharset::Utf8},
    {"UTF-16", XmlCharset::Utf16},
    {"UTF-16LE", XmlCharset::Utf16LE},
    {"UTF-16BE", XmlCharset::Utf16BE},
    {"ISO-8859-1", XmlCharset::Latin1},
    {"ISO8859-1", XmlCharset::Latin1},
    {"ISO_8859-1", XmlCharset::Latin1},
    {"latin1", XmlCharset::Latin1},
    {"latin-1", XmlCharset::Latin1},
    {"l1", XmlCharset::Latin1},
    {"IBM819", XmlCharset::Latin1},
    {"CP819", XmlCharset::Latin1},
    {"US-ASCII", XmlCharset::Ascii},
    {"ASCII", XmlCharset::Ascii},
    {"ANSI_X3.4-1968", XmlCharset::Ascii},
    {"ISO646-US", XmlCharset::Ascii},
    {"us", XmlCharset::Ascii},
    {"IBM367", XmlCharset::Ascii},
    {"cp367", XmlCharset::Ascii},
    {"windows-1252", XmlCharset::Windows1252},
    {"cp1252", XmlCharset::Windows1252},
};

// Windows-1252 bytes 0x80..0x9F; 0 where the byte is unassigned.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives the Windows-1252 byte for a code point, or -1 when there is none. Below 0x80 and from 0xA0
// to 0xFF the byte equals the code point. Anything else is looked up in Cp1252High, where a hit at
// index i gives byte 0x80 + i, so index 3 gives 0x83.
int cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (size_t i = 0; i < Cp1252High.size(); ++i) {
        // Zero entries mark unassigned bytes and must never match; cp 0 has already returned
        // above.
        if (Cp1252High[i] != 0 && Cp1252High[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    // Reached by 0x80..0x9F themselves, which have no entry for their own value, and by everything
    // above 0xFF that the table lacks.
    return -1;
}

// The XML 1.0 NameStartChar ranges with ':' left out.
bool isNameStart(char32_t c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds digits, '-', '.', U+00B7 and the combining ranges, which may follow the first character but
// not start a name.
bool isNameChar(char32_t c) {
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

std::optional<XmlCharset> XmlCharsetForName(QStringView name) {
    // Linear, case-insensitive scan where the first matching row wins. A name with surrounding
    // blanks matches nothing, which is why SaveToXML trims it first.
    for (const CharsetName& n : Names) {
        if (name.compare(QLatin1StringView(n.name), Qt::CaseInsensitive) == 0)
            return n.charset;
    }
    return std::nullopt;
}

bool CanEncode(XmlCharset charset, char32_t cp) {
    switch (charset) {
    case XmlCharset::Ascii:
        return cp < 0x80;
    case XmlCharset::Latin1:
        return cp < 0x100;
    case XmlCharset::Windows1252:
        return cp1252Byte(cp) >= 0;
    default:
        // The UTF forms hold every code point.
        return true;
    }
}

char* EncodeCodePoint(XmlCharset charset, char32_t cp, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    // Writes one UTF-16 code unit as two bytes. Utf16BE puts the high byte first; Utf16LE and
    // plain Utf16 put the low byte first, which matches the FF FE mark from ByteOrderMark.
    const auto unit16 = [&](char16_t u) {
        if (charset == XmlCharset::Utf16BE) {
            *o++ = static_cast<unsigned char>(u >> 8);
            *o++ = static_cast<unsigned char>(u & 0xFF);
        } else {
            *o++ = static_cast<unsigned char>(u & 0xFF);
            *o++ = static_cast<unsigned char>(u >> 8);
        }
    };
    switch (charset) {
    case XmlCharset::Utf8:
        // The length grows with the value, from 1 to 4 bytes. For example, U+00E9 is below 0x800,
        // so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
        if (cp < 0x80) {
            *o++ = static_cast<unsigned char>(cp);
        } else if (cp < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (cp >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = static_cast<unsigned char>(0xE0 | (cp >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
        break;
    case XmlCharset::Utf16:
    case XmlCharset::Utf16LE:
    case XmlCharset::Utf16BE:
        if (cp < 0x10000) {
            unit16(static_cast<char16_t>(cp));
        } else {
            // Above the BMP a surrogate pair is written: U+1F600 gives D83D, then DE00.
            unit16(QChar::highSurrogate(cp));
            unit16(QChar::lowSurrogate(cp));
        }
        break;
    // cp1252Byte returns -1 for code points outside the charset; only the CanEncode precondition
    // keeps that value from reaching the cast.
    case XmlCharset::Windows1252:
        *o++ = static_cast<unsigned char>(cp1252Byte(cp));
        break;
    // The byte is the code point itself, which is right only for values CanEncode accepted (below
    // 0x80 for ASCII, below 0x100 for Latin-1).
    case XmlCharset::Latin1:
    case XmlCharset::Ascii:
        *o++ = static_cast<unsigned char>(cp);
        break;
    }
    return reinterpret_cast<char*>(o);
}

bool IsValidElementName(QStringView name, XmlCharset charset) {
    if (name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A high surrogate followed by a low one is read as one code point. A lone surrogate stays
        // as it is and fails both name tests, since no name range covers 0xD800..0xDFFF.
        char32_t cp = name[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        // Each character must both be allowed at its position and fit the charset.
        if (!(first ? isNameStart(cp) : isNameChar(cp)) || !CanEncode(charset, cp))
            return false;
        first = false;
    }
    return true;
}

// Only plain UTF-16 gets a mark, because its name does not state a byte order. UTF-16LE and
// UTF-16BE state theirs, and the other charsets get no mark.
QByteArray ByteOrderMark(XmlCharset charset) {
    if (charset == XmlCharset::Utf16)
        return QByteArray("\xFF\xFE", 2); // written little-endian
    return {};
}

} // namespace writers
