#pragma once
// Loading a text file as a list of lines, fast enough for reports of hundreds of megabytes.
//
// Encoding: a leading byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE (tested in that
// order) and is dropped; without one the bytes are UTF-8 when they are valid UTF-8 and
// Windows-1252 otherwise (our stand-in for the system's ANSI code page). Only the file's own
// mark is dropped from a report: a U+FEFF that begins a later line (two exports joined into one
// file) is a character of that line, in UTF-8 as in UTF-16.
// Lines: split at CR LF, at a lone CR and at a lone LF; a break at the very end adds no empty
// line. An empty file has no lines.
//
// The raw bytes are kept and each line is decoded when it is asked for, so the whole text is
// never held twice in memory. Only every 256th line's position is kept: a report of millions of
// empty lines costs its bytes and little more. Reading the lines in order is as fast as with a
// full index (the position of the line last read is remembered); going back or jumping reads on
// from the nearest kept position. That memory makes one TextLines unfit for use from several
// threads at once.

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

    // What a U+FEFF at the start of a UTF-8 line (after the file's own mark) is. Reports keep it
    // as a character. The settings file has always read every UTF-8 line without it, and its
    // lines are still read that way.
    enum class LineStartBom { Character, Dropped };

    // A report. Raises EFOpenError ("Cannot open file "<name>". <reason>") when the file cannot
    // be read.
    static TextLines LoadFromFile(const QString& fileName);
    static TextLines FromBytes(QByteArray bytes, LineStartBom lineStartBom = LineStartBom::Dropped);

    int Count() const { return m_count; }
    // Line i, 0-based, decoded.
    QString Get(int i) const;
    // How many empty lines there are from line i on (0 when line i holds text or does not
    // exist); far cheaper than reading them one by one.
    int EmptyLinesFrom(int i) const;
    TextEncoding Encoding() const { return m_encoding; }

private:
    static constexpr int kMarkBits = 8;
    static constexpr int kMarkMask = (1 << kMarkBits) - 1;

    void index();
    bool wide() const {
        return m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf16BE;
    }
    // The line that starts at byte pos: where its text ends (its break) and where the next line
    // starts (m_end after the last line).
    void span(qsizetype pos, qsizetype& textEnd, qsizetype& next) const;
    // Finds line i: returns where it starts, and where its text ends and the next line starts.
    qsizetype locate(int i, qsizetype& textEnd, qsizetype& next) const;
    qsizetype nextByte(char c, qsizetype pos, qsizetype& from, qsizetype& found) const;

    QByteArray m_bytes;
    TextEncoding m_encoding = TextEncoding::Utf8;
    LineStartBom m_lineStartBom = LineStartBom::Dropped;
    qsizetype m_bodyStart = 0; // first byte after the byte-order mark
    qsizetype m_end = 0;       // end of the text (an odd trailing byte of UTF-16 left out)
    int m_count = 0;
    // Byte offset of lines 0, 256, 512, ...
    std::vector<std::int64_t> m_marks;

    // The line last read, and the next CR and LF found in 8-bit text with the position each
    // search started from: a search's answer holds for any position between the two, so a file
    // without CR costs one fruitless search for it, not one a line.
    mutable int m_lastLine = -1;
    mutable qsizetype m_lastStart = 0;
    mutable qsizetype m_lastNext = 0;
    mutable qsizetype m_lfFrom = 0, m_lf = -1;
    mutable qsizetype m_crFrom = 0, m_cr = -1;
};

bool IsValidUtf8(QByteArrayView bytes);
QString DecodeWindows1252(QByteArrayView bytes);
// Characters Windows-1252 cannot hold become '?' and clear *ok when ok is given.
QByteArray EncodeWindows1252(QStringView text, bool* ok = nullptr);
