#pragma once
// Loading a text file as a list of lines, fast enough for reports of hundreds of megabytes.
//
// Encoding: a leading byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE (tested in that
// order) and is dropped; without one the bytes are UTF-8 when they are valid UTF-8 and
// Windows-1252 otherwise (our stand-in for the system's ANSI code page).
// Lines: split at CR LF, at a lone CR and at a lone LF; a break at the very end adds no empty
// line. An empty file has no lines.
//
// The raw bytes are kept and each line is decoded when it is asked for, so the whole text is
// never held twice in memory.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

enum class TextEncoding { Utf8Bom, Utf16LE, Utf16BE, Utf8, Windows1252 };

class TextLines {
public:
    TextLines() = default;

    // Raises EFOpenError ("Cannot open file "<name>". <reason>") when the file cannot be read.
    static TextLines LoadFromFile(const QString& fileName);
    static TextLines FromBytes(QByteArray bytes);

    int Count() const { return static_cast<int>(m_starts.size()); }
    // Line i, 0-based, decoded.
    QString Get(int i) const;
    TextEncoding Encoding() const { return m_encoding; }

private:
    void index();

    QByteArray m_bytes;
    TextEncoding m_encoding = TextEncoding::Utf8;
    qsizetype m_bodyStart = 0; // first byte after the byte-order mark
    // Byte offset of each line. A line runs to the next line's start (or m_end) and its break is
    // whatever CR and LF end that slice, as no line holds either.
    std::vector<std::int64_t> m_starts;
    qsizetype m_end = 0; // end of the last line, its break included
};

bool IsValidUtf8(QByteArrayView bytes);
QString DecodeWindows1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become '?' and clear *ok when ok is given.
QByteArray EncodeWindows1252(QStringView text, bool* ok = nullptr);
