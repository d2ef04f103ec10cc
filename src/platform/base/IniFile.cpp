#include "platform/base/IniFile.h"

#include "platform/base/Errors.h"
#include "platform/base/ReplacingFile.h"
#include "platform/base/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <climits>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView stripBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// "[name]" with blanks allowed around the brackets and the name.
bool sectionOf(const QString& line, QStringView& name) {
    const QStringView t = stripBlanks(line);
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    name = stripBlanks(t.mid(1, close - 1));
    return true;
}

// "key=value"; a comment line (";...") is no key line.
bool keyOf(const QString& line, QStringView& key, QStringView& value) {
    const QStringView t = stripBlanks(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return false;
    key = stripBlanks(t.left(eq));
    value = stripBlanks(t.mid(eq + 1));
    return true;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool parseInteger(QStringView t, int& out) {
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        // Hexadecimal is a bit pattern: eight digits fill the 32 bits, so "0xFFFFFFFF" is -1.
        quint64 v = 0;
        for (qsizetype i = 2; i < t.size(); ++i) {
            const int digit = hexDigit(t[i].unicode());
            if (digit < 0)
                return false;
            v = v * 16 + static_cast<quint64>(digit);
            if (v > 0xFFFFFFFFULL)
                return false;
        }
        out = static_cast<int>(static_cast<quint32>(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        v = v * 10 + (t[i].unicode() - u'0');
        if (v > qint64(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

// The whole file, or false with the reason. Only regular files are read: a pipe would block.
bool readFile(const QString& fileName, QByteArray& bytes, QString& reason) {
    if (!QFileInfo(fileName).isFile()) {
        reason = QStringLiteral("Not a regular file");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    if (file.size() > INT_MAX) {
        reason = QStringLiteral("The file is too large");
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    return true;
}

// Calls f with each line of text, without its break. Lines end at CR LF, at a lone CR and at a
// lone LF; a break at the very end adds no empty line.
template <typename View, typename F> void forEachLine(View text, F f) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        f(text.sliced(start, end - start));
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

QString decodeUtf16(QByteArrayView body, bool bigEndian) {
    QString out(body.size() / 2, Qt::Uninitialized); // an odd trailing byte holds no character
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char* p = body.data();
    for (qsizetype k = 0; k < out.size(); ++k)
        d[k] =
            bigEndian ? qFromBigEndian<quint16>(p + 2 * k) : qFromLittleEndian<quint16>(p + 2 * k);
    return out;
}

} // namespace

QList<IniFile::Line> IniFile::decode(const QByteArray& bytes) {
    QList<Line> lines;
    const QByteArrayView all(bytes);
    if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF")) {
        const QString text = decodeUtf16(all.sliced(2), all.startsWith("\xFE"));
        forEachLine(QStringView(text), [&](QStringView line) {
            lines.append({line.toString(), {}});
        });
        return lines;
    }
    // Decided line by line rather than for the whole file: settings are edited by hand, and one
    // line saved by a Latin-1 editor must not turn every Polish or Chinese label into garbage.
    const QByteArrayView body = all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all;
    forEachLine(body, [&](QByteArrayView line) {
        if (IsValidUtf8(line)) {
            // Re-encoding gives these bytes back, so none are kept. A mark at the start of a
            // line (two files joined) is dropped like the file's own.
            lines.append({QString::fromUtf8(line), {}});
        } else {
            lines.append({DecodeWindows1252(line), line.toByteArray()});
        }
    });
    return lines;
}

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {
    // A missing file reads as empty: every read then gives its default. So does a folder, which
    // no save can replace anyway.
    const QFileInfo info(m_fileName);
    if (!info.exists() || info.isDir())
        return;
    QByteArray bytes;
    QString reason;
    if (!readFile(m_fileName, bytes, reason)) {
        // Reads give their defaults, but the file holds settings we could not see: no save may
        // replace it.
        m_readError = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
        return;
    }
    m_lines = decode(bytes);
}

int IniFile::findSection(const QString& section) const {
    QStringView name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (sectionOf(m_lines[i].text, name) && sameName(name, section))
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& ident) const {
    QStringView name, key, value;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (sectionOf(m_lines[i].text, name))
            break;
        if (keyOf(m_lines[i].text, key, value) && sameName(key, ident))
            return i;
    }
    return -1;
}

bool IniFile::findValue(const QString& section, const QString& ident, QStringView& value) const {
    const int s = findSection(section);
    if (s < 0)
        return false;
    const int k = findKey(s, ident);
    if (k < 0)
        return false;
    QStringView key;
    keyOf(m_lines[k].text, key, value);
    return true;
}

QString IniFile::ReadString(const QString& section, const QString& ident,
                            const QString& def) const {
    QStringView value;
    if (!findValue(section, ident, value))
        return def;
    if (value.size() > MaxValueLength) {
        qsizetype keep = MaxValueLength;
        // Never hand out half of a surrogate pair.
        if (value[keep - 1].isHighSurrogate())
            --keep;
        value = value.left(keep);
    }
    return value.toString();
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
    QStringView value;
    int v = 0;
    return findValue(section, ident, value) && parseInteger(value, v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    // A line break in a value would end the line early and turn the rest into lines of their
    // own, possibly new keys or sections; it is stored as a blank instead.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');

    const QList<Line> before = m_lines;
    const int s = findSection(section);
    if (s < 0) {
        m_lines.append({u'[' + section + u']', {}});
        m_lines.append({ident + u'=' + v, {}});
    } else if (const int k = findKey(s, ident); k >= 0) {
        QStringView key, old;
        keyOf(m_lines[k].text, key, old);
        // The configuration dialog writes every value back on OK: a value that would read the
        // same keeps its line, so a line that is not UTF-8 is not re-encoded behind the user's
        // back.
        if (old != stripBlanks(v))
            m_lines[k] = {key.toString() + u'=' + v, {}};
    } else {
        // After the section's last non-blank line, so that blank lines that part it from the
        // next section stay where they are.
        int insertAt = s + 1;
        QStringView name;
        for (int i = s + 1; i < m_lines.size() && !sectionOf(m_lines[i].text, name); ++i) {
            if (!stripBlanks(m_lines[i].text).isEmpty())
                insertAt = i + 1;
        }
        m_lines.insert(insertAt, {ident + u'=' + v, {}});
    }
    if (m_updating)
        return;
    try {
        save();
    } catch (...) {
        m_lines = before; // what we hold stays what the file holds
        throw;
    }
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::save() const {
    if (!m_readError.isEmpty())
        throw EWriteError(m_fileName,
                          QStringLiteral("The file could not be read: %1").arg(m_readError));
    QByteArray out;
    for (const Line& line : m_lines) {
        out += line.bytes.isEmpty() ? line.text.toUtf8() : line.bytes;
        out += '\n';
    }
    // Named after the settings file, a temporary file left by a crash is recognised beside it.
    // A device or pipe put where the settings file was is never written into.
    ReplacingFile::Write(m_fileName, out, {.namedAfterTarget = true, .regularFileOnly = true});
}

IniFile::Update::Update(IniFile& ini) : m_ini(ini), m_before(ini.m_lines), m_outer(ini.m_updating) {
    m_ini.m_updating = true;
}

IniFile::Update::~Update() {
    if (!m_open)
        return;
    m_ini.m_lines = m_before;
    m_ini.m_updating = m_outer;
}

void IniFile::Update::Commit() {
    if (!m_open)
        return;
    m_open = false;
    m_ini.m_updating = m_outer;
    if (m_outer)
        return;
    try {
        m_ini.save();
    } catch (...) {
        m_ini.m_lines = m_before;
        throw;
    }
}
