#include "platform/base/TextFile.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline char16_t unitAt(const char* p, TextEncoding enc) {
    return enc == TextEncoding::Utf16LE ? qFromLittleEndian<quint16>(p)
                                        : qFromBigEndian<quint16>(p);
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five codes that the code page leaves
// undefined map to the C1 control of the same number, as Windows itself does, so that every byte
// survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The length of the sequence that a lead byte opens; 0 for a byte that opens none.
constexpr std::array<unsigned char, 256> kUtf8Length = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 0x80; ++c)
        t[c] = 1;
    for (int c = 0xC2; c <= 0xDF; ++c)
        t[c] = 2;
    for (int c = 0xE0; c <= 0xEF; ++c)
        t[c] = 3;
    for (int c = 0xF0; c <= 0xF4; ++c)
        t[c] = 4;
    return t;
}();

} // namespace

bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Reports are mostly ASCII: skip such bytes 32, then 8 at a time.
        while (i + 32 <= n) {
            const char* q = reinterpret_cast<const char*>(p + i);
            if (((load64(q) | load64(q + 8) | load64(q + 16) | load64(q + 24)) & kHighs) != 0)
                break;
            i += 32;
        }
        if (i + 8 <= n) {
            // Straight to the word's first non-ASCII byte, so that text that mixes the two
            // is not walked byte by byte.
            const std::uint64_t high = load64(reinterpret_cast<const char*>(p + i)) & kHighs;
            if (high == 0) {
                i += 8;
                continue;
            }
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
                i += __builtin_ctzll(high) >> 3;
        }
        const unsigned char c = p[i];
        const int len = kUtf8Length[c];
        if (len == 1) {
            ++i;
            continue;
        }
        if (len == 0 || n - i < len)
            return false;
        const unsigned char second = p[i + 1];
        // The second byte's range also shuts out overlong forms, UTF-16 surrogates and code
        // points above U+10FFFF.
        const unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
        if (second < lo || second > hi)
            return false;
        if (len >= 3 && (p[i + 2] & 0xC0) != 0x80)
            return false;
        if (len == 4 && (p[i + 3] & 0xC0) != 0x80)
            return false;
        i += len;
    }
    return true;
}

QString DecodeWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = s[i];
        d[i] = (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : char16_t(c);
    }
    return out;
}

QByteArray EncodeWindows1252(QStringView text, bool* ok) {
    QByteArray out(text.size(), Qt::Uninitialized);
    bool allMapped = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b = char(u);
        } else {
            bool found = false;
            for (std::size_t k = 0; k < kCp1252High.size(); ++k) {
                if (kCp1252High[k] == u) {
                    b = char(0x80 + k);
                    found = true;
                    break;
                }
            }
            if (!found)
                allMapped = false;
        }
        out[i] = b;
    }
    if (ok)
        *ok = allMapped;
    return out;
}

TextLines TextLines::LoadFromFile(const QString& fileName) {
    // A pipe would block the open until a writer comes and a device may never end: only regular
    // files are read (a folder is left to the open, which names the reason).
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw EFOpenError(fileName, QStringLiteral("Not a regular file"));

    // Windows opens the report with write sharing denied, so a file that another program is still
    // writing is refused there. POSIX has no such sharing mode; a report that is being written
    // while we read it is read as far as it has been written.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    if (file.isSequential())
        throw EFOpenError(fileName, QStringLiteral("Not a regular file"));
    if (file.size() > INT_MAX)
        throw EFOpenError(fileName, QStringLiteral("The file is too large"));

    QByteArray bytes(file.size(), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const qint64 r = file.read(bytes.data() + got, bytes.size() - got);
        if (r < 0)
            throw EFOpenError(fileName, file.errorString());
        if (r == 0)
            break; // the file shrank while we read it
        got += r;
    }
    bytes.truncate(got);
    return FromBytes(std::move(bytes), LineStartBom::Character);
}

TextLines TextLines::FromBytes(QByteArray bytes, LineStartBom lineStartBom) {
    // Line numbers are ints; a text this size could hold more lines than that.
    if (bytes.size() > INT_MAX)
        throw EVantreelError(QStringLiteral("The text is too large"));
    TextLines t;
    t.m_bytes = std::move(bytes);
    t.m_lineStartBom = lineStartBom;
    const auto* p = reinterpret_cast<const unsigned char*>(t.m_bytes.constData());
    const qsizetype n = t.m_bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        t.m_encoding = TextEncoding::Utf8Bom;
        t.m_bodyStart = 3;
    } else if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        t.m_encoding = TextEncoding::Utf16LE;
        t.m_bodyStart = 2;
    } else if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
        t.m_encoding = TextEncoding::Utf16BE;
        t.m_bodyStart = 2;
    } else {
        t.m_encoding = IsValidUtf8(t.m_bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        t.m_bodyStart = 0;
    }
    t.index();
    return t;
}

qsizetype TextLines::nextByte(char c, qsizetype pos, qsizetype& from, qsizetype& found) const {
    if (pos < from || found < pos) {
        const char* p = m_bytes.constData();
        const void* hit = std::memchr(p + pos, c, static_cast<std::size_t>(m_end - pos));
        found = hit ? static_cast<const char*>(hit) - p : m_end;
        from = pos;
    }
    return found;
}

void TextLines::span(qsizetype pos, qsizetype& textEnd, qsizetype& next) const {
    const char* p = m_bytes.constData();
    if (!wide()) {
        // An empty line needs no search (a report may hold millions of them).
        if (pos < m_end && (p[pos] == '\n' || p[pos] == '\r')) {
            textEnd = pos;
            next = (p[pos] == '\r' && pos + 1 < m_end && p[pos + 1] == '\n') ? pos + 2 : pos + 1;
            return;
        }
        const qsizetype lf = nextByte('\n', pos, m_lfFrom, m_lf);
        const qsizetype cr = nextByte('\r', pos, m_crFrom, m_cr);
        const qsizetype br = std::min(lf, cr);
        textEnd = br;
        if (br == m_end)
            next = m_end;
        else
            next = (br == cr && lf == br + 1) ? br + 2 : br + 1;
        return;
    }
    qsizetype br = pos;
    while (br < m_end) {
        const char16_t u = unitAt(p + br, m_encoding);
        if (u == u'\n' || u == u'\r')
            break;
        br += 2;
    }
    textEnd = br;
    if (br == m_end) {
        next = m_end;
        return;
    }
    const bool crlf = unitAt(p + br, m_encoding) == u'\r' && br + 2 < m_end &&
                      unitAt(p + br + 2, m_encoding) == u'\n';
    next = br + (crlf ? 4 : 2);
}

void TextLines::index() {
    m_marks.clear();
    m_count = 0;
    m_end = m_bytes.size();
    if (wide())
        m_end -= (m_end - m_bodyStart) % 2; // an odd trailing byte holds no character
    m_lastLine = -1;
    m_lfFrom = m_crFrom = 0;
    m_lf = m_cr = -1;

    const char* p = m_bytes.constData();
    qsizetype pos = m_bodyStart;
    qsizetype textEnd = 0, next = 0;
    while (pos < m_end) {
        if ((m_count & kMarkMask) == 0)
            m_marks.push_back(pos);
        ++m_count;
        if (!wide() && p[pos] == '\n') {
            // Runs of empty lines are counted byte by byte, without a call a line.
            ++pos;
            while (pos < m_end && p[pos] == '\n') {
                if ((m_count & kMarkMask) == 0)
                    m_marks.push_back(pos);
                ++m_count;
                ++pos;
            }
            continue;
        }
        span(pos, textEnd, next);
        pos = next;
    }
    m_marks.shrink_to_fit();
}

qsizetype TextLines::locate(int i, qsizetype& textEnd, qsizetype& next) const {
    // Read on from the line last read when it is before this one and nearer than the kept
    // position; otherwise from the kept position.
    int line;
    qsizetype pos;
    if (m_lastLine == i) {
        line = i;
        pos = m_lastStart;
    } else if (m_lastLine >= 0 && m_lastLine < i && i - m_lastLine <= (i & kMarkMask) + 1) {
        line = m_lastLine + 1;
        pos = m_lastNext;
    } else {
        line = i & ~kMarkMask;
        pos = m_marks[static_cast<std::size_t>(i >> kMarkBits)];
    }
    span(pos, textEnd, next);
    while (line < i) {
        pos = next;
        ++line;
        span(pos, textEnd, next);
    }
    m_lastLine = i;
    m_lastStart = pos;
    m_lastNext = next;
    return pos;
}

int TextLines::EmptyLinesFrom(int i) const {
    if (i < 0 || i >= Count())
        return 0;
    qsizetype to = 0, next = 0;
    qsizetype pos = locate(i, to, next);
    if (to != pos)
        return 0;
    int k = 1;
    if (!wide()) {
        // Runs of LF-only empty lines without a call a line.
        const char* p = m_bytes.constData();
        while (i + k < Count() && p[next] == '\n') {
            pos = next;
            ++next;
            ++k;
        }
    }
    while (i + k < Count()) {
        qsizetype to2 = 0, next2 = 0;
        span(next, to2, next2);
        if (to2 != next)
            break;
        pos = next;
        next = next2;
        ++k;
    }
    m_lastLine = i + k - 1;
    m_lastStart = pos;
    m_lastNext = next;
    return k;
}

QString TextLines::Get(int i) const {
    if (i < 0 || i >= Count())
        return QString();
    qsizetype to = 0, next = 0;
    const qsizetype pos = locate(i, to, next);
    if (to == pos)
        return QString();
    const char* p = m_bytes.constData();
    if (wide()) {
        const qsizetype units = (to - pos) / 2;
        QString out(units, Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype k = 0; k < units; ++k)
            d[k] = unitAt(p + pos + 2 * k, m_encoding);
        return out;
    }
    const QByteArrayView slice(p + pos, to - pos);
    if (m_encoding == TextEncoding::Windows1252)
        return DecodeWindows1252(slice);
    if (m_lineStartBom == LineStartBom::Character && slice.startsWith("\xEF\xBB\xBF")) {
        // QString::fromUtf8 drops a mark at the start of what it is given, as if each line were
        // a file of its own: the marks that begin the line are decoded here.
        qsizetype marks = 0;
        while (slice.sliced(3 * marks).startsWith("\xEF\xBB\xBF"))
            ++marks;
        QString out(marks, QChar(0xFEFF));
        out += QString::fromUtf8(slice.sliced(3 * marks));
        return out;
    }
    return QString::fromUtf8(slice);
}
