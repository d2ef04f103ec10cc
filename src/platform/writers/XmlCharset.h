#pragma once
// The encodings the XML writer can write a file in, and the XML 1.0 rules it checks names and
// characters against.

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace writers {

enum class XmlCharset { Utf8, Utf16, Utf16LE, Utf16BE, Latin1, Ascii, Windows1252 };

// The charset of an encoding name (IANA names and their common aliases, any letter case).
std::optional<XmlCharset> XmlCharsetForName(QStringView name);

// Whether the charset holds the code point; those it does not are written as &#x...;.
bool CanEncode(XmlCharset charset, char32_t cp);

// Appends the code point in the charset; it must be one CanEncode accepts. Returns the end.
char* EncodeCodePoint(XmlCharset charset, char32_t cp, char* out);

// Characters XML 1.0 allows in a document at all.
inline bool IsXmlChar(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// An XML 1.0 Name without a colon (a colon would need a namespace declaration), every
// character of which the charset holds (a name cannot be written as character references).
bool IsValidElementName(QStringView name, XmlCharset charset);

// The charset's byte-order mark, empty when it has none.
QByteArray ByteOrderMark(XmlCharset charset);

} // namespace writers
