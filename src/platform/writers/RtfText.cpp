/*
 * Escapes plain text into RTF and turns a small set of HTML tags and entities into RTF formatting
 * words. Every character goes out through appendChar, whether it comes from AppendRtfText or from
 * AppendRtfHtml once tags and entities are consumed; appendChar returns the index of the last code
 * unit it used, so callers step past a CR LF pair or a surrogate pair. parseTag checks a tag's
 * shape: HasSimpleHtml uses it to decide whether a text counts as HTML at all, and AppendRtfHtml
 * uses it to consume tags. Style counters feed change, which writes a control word only when the
 * formatting actually switches on or off.
 */
#include "platform/writers/RtfText.h"

#include <QChar>
#include <QString>

namespace writers {

namespace {

void appendUnit(std::string& out, char16_t u) {
    const int n = u > 0x7FFF ? static_cast<int>(u) - 0x10000 : static_cast<int>(u);
    out += "\\u";
    out += std::to_string(n);
    // The fallback for readers without Unicode, as a hex escape: some readers skip a whole
    // word after \uN instead of one character, and would eat the letter after a plain '?'.
    out += "\\'3f";
}

// One character of plain text at s[i]; returns the index of the last code unit it used.
qsizetype appendChar(std::string& out, QStringView s, qsizetype i) {
    const char16_t c = s[i].unicode();
    switch (c) {
    case u'\\':
        out += "\\\\";
        return i;
    case u'{':
        out += "\\{";
        return i;
    case u'}':
        out += "\\}";
        return i;
    case u'\t':
        out += "\\tab ";
        return i;
    case u'\r':
        out += "\\line ";
        // A CR LF pair gives a single \line; returning i + 1 makes the caller's ++i step over the
        // LF.
        return i + 1 < s.size() && s[i + 1] == u'\n' ? i + 1 : i;
    case u'\n':
        out += "\\line ";
        return i;
    default:
        break;
    }
    if (c < 0x20)
        return i; // other control characters mean nothing in a document
    if (c < 0x80) {
        out += static_cast<char>(c);
        return i;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        appendUnit(out, c);
        appendUnit(out, s[i + 1].unicode());
        return i + 1;
    }
    // An unpaired surrogate cannot be written, so it becomes U+FFFD.
    appendUnit(out, QChar::isSurrogate(c) ? char16_t(0xFFFD) : c);
    return i;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlnum(QChar c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

struct Tag {
    bool closing = false;
    QStringView name;
    qsizetype end = 0; // index just after '>'
};

// A tag at s[at] == '<': an optional '/', a name of letters and digits starting with a letter,
// then anything up to '>' except another '<'.
bool parseTag(QStringView s, qsizetype at, Tag& tag) {
    qsizetype i = at + 1;
    tag.closing = i < s.size() && s[i] == u'/';
    if (tag.closing)
        ++i;
    const qsizetype nameStart = i;
    // Text such as "< b>" or "<1>" is not a tag; returning false leaves the '<' to be written as
    // text.
    if (i >= s.size() || !isAsciiLetter(s[i]))
        return false;
    while (i < s.size() && isAsciiAlnum(s[i]))
        ++i;
    tag.name = s.sliced(nameStart, i - nameStart);
    while (i < s.size() && s[i] != u'>') {
        // A second '<' before '>' rejects the tag. In "<b <i>", the first '<' fails and the
        // caller's next search finds "<i>".
        if (s[i] == u'<')
            return false;
        ++i;
    }
    if (i >= s.size())
        return false;
    tag.end = i + 1;
    return true;
}

bool isName(QStringView name, const char* what) {
    // The whole name must match, in any letter case: "B" matches "b" but "bold" does not.
    return name.compare(QLatin1StringView(what), Qt::CaseInsensitive) == 0;
}

bool isSimpleTag(const Tag& tag) {
    return isName(tag.name, "b") || isName(tag.name, "i") || isName(tag.name, "u") ||
           isName(tag.name, "br");
}

struct Entity {
    const char* text;
    char16_t ch;
};
// Each entity text includes its ';', so a bare "&amp" is not decoded and is written as it stands.
constexpr Entity Entities[] = {{"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}};

// Formatting switched by tags; counts, so nested or repeated tags balance.
struct Style {
    int bold = 0;
    int italic = 0;
    int underline = 0;
};

// Two tags give counts 1 then 2, and only the first writes "on"; the first closing tag brings the
// count to 1 and writes nothing, and only the second writes "off". A closing tag at count 0 leaves
// 0 and writes nothing. When base is set, before and after are both always true, so nothing is
// ever written.
void change(std::string& out, int& count, int delta, bool base, const char* on, const char* off) {
    const bool before = base || count > 0;
    count = delta > 0 ? count + 1 : (count > 0 ? count - 1 : 0);
    const bool after = base || count > 0;
    if (before != after)
        out += after ? on : off;
}

} // namespace

void AppendRtfText(std::string& out, QStringView text) {
    // appendChar returns the last unit it used, and ++i moves past it.
    for (qsizetype i = 0; i < text.size(); ++i)
        i = appendChar(out, text, i);
}

bool HasSimpleHtml(QStringView text) {
    // Each '<' is tried in turn until one starts a valid tag with a simple name.
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
        Tag tag;
        if (parseTag(text, i, tag) && isSimpleTag(tag))
            return true;
    }
    return false;
}

void AppendRtfHtml(std::string& out, QStringView html, bool baseBold) {
    Style style;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'<') {
            Tag tag;
            if (parseTag(html, i, tag)) {
                // Tags with other names are still consumed below but write nothing.
                const int delta = tag.closing ? -1 : 1;
                if (isName(tag.name, "b"))
                    change(out, style.bold, delta, baseBold, "\\b ", "\\b0 ");
                else if (isName(tag.name, "i"))
                    change(out, style.italic, delta, false, "\\i ", "\\i0 ");
                else if (isName(tag.name, "u"))
                    change(out, style.underline, delta, false, "\\ul ", "\\ulnone ");
                else if (isName(tag.name, "br"))
                    out += "\\line ";
                // tag.end - 1 is the '>', so the loop's ++i resumes just after the tag.
                i = tag.end - 1;
                continue;
            }
        } else if (c == u'&') {
            bool decoded = false;
            for (const Entity& e : Entities) {
                const QLatin1StringView name(e.text);
                if (html.sliced(i).startsWith(name, Qt::CaseInsensitive)) {
                    const char16_t ch = e.ch;
                    // The decoded character goes through the same escaping as plain text.
                    appendChar(out, QStringView(&ch, 1), 0);
                    // Moves i to the entity's ';', so the loop's ++i continues after it.
                    i += name.size() - 1;
                    decoded = true;
                    break;
                }
            }
            if (decoded)
                continue;
        }
        // A '<' that is not a valid tag, or a '&' that starts no known entity, is written
        // literally.
        i = appendChar(out, html, i);
    }
}

} // namespace writers
