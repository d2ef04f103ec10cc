#pragma once
// Pieces shared by the grid writers: which columns and rows go out, a buffered output file that
// either ends complete or leaves nothing half-written behind, UTF-8 encoding straight into that
// buffer, and the progress ticker.

#include "platform/base/ReplacingFile.h"
#include "platform/grid/StringGrid.h"
#include "platform/writers/GridWriters.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace writers {

// Column indexes in grid order: those not hidden, or every column when includeHidden is set.
std::vector<int> ExportedColumns(const StringGrid& grid, bool includeHidden);

// The rows the user sees (fixed rows first, then the data rows the filter leaves), optionally
// without the fixed rows. Indexed 0..Count()-1; Real() gives the grid's row index.
class ExportedRows {
public:
    ExportedRows(const StringGrid& grid, bool withFixedRows);
    int Count() const { return m_count; }
    int Real(int i) const { return m_grid.RealRowIndex(m_first + i); }
    // Whether row i is one of the grid's fixed (title) rows.
    bool IsFixed(int i) const { return m_first + i < m_grid.FixedRows(); }

private:
    const StringGrid& m_grid;
    int m_first = 0;
    int m_count = 0;
};

// Whether the title row goes out with the data rows.
inline bool WithTitleRow(const StringGrid& grid) {
    return grid.Options.SaveFixedCells || grid.Options.SaveFixedRows;
}

// Reports (done, total) every few thousand rows and once at the end.
class ProgressTicker {
public:
    static constexpr int Step = 10000;
    ProgressTicker(const WriterProgress& progress, int total)
        : m_progress(progress), m_total(total) {}
    void Row(int done) {
        if (m_progress && done % Step == 0 && done != 0)
            m_progress(done, m_total);
    }
    void Finish() {
        if (m_progress && (m_total == 0 || m_total % Step != 0))
            m_progress(m_total, m_total);
    }

private:
    const WriterProgress& m_progress;
    int m_total;
};

// A file being written through a large buffer.
//
// Replace writes a temporary file that takes the name only when Finish() succeeds (see
// ReplacingFile: links are followed, a file in a folder we may not write is written in place);
// Append adds to the end of the existing file (creating it when it is missing) and cuts it back
// to its old size when the writer does not get to Finish(). Every failure raises EWriteError.
class OutputFile {
public:
    enum class Mode { Replace, Append };

    OutputFile(const QString& fileName, Mode mode);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Size of the file before this writer started (0 for Replace or a new file).
    qint64 OriginalSize() const { return m_originalSize; }
    // Last byte of the file before this writer started (append mode, non-empty file).
    char OriginalLastByte() const { return m_lastByte; }

    void Write(QByteArrayView bytes);
    void Write(char c) {
        if (m_used == Capacity)
            flush();
        m_buffer[m_used++] = c;
    }
    void WriteBlanks(qsizetype n);
    // Text as UTF-8; a lone surrogate becomes U+FFFD so the output is always valid UTF-8.
    void WriteUtf8(QStringView text);
    // Room for up to n bytes (n <= Capacity) written straight into the buffer; hand the end
    // pointer back through Commit().
    char* Reserve(qsizetype n);
    void Commit(char* end) { m_used = end - m_buffer.get(); }

    // Flushes and closes; the file is then complete under its name.
    void Finish();

    static constexpr qsizetype Capacity = 1 << 20;

private:
    void flush();
    [[noreturn]] void fail(const QString& reason);

    QString m_fileName;
    Mode m_mode;
    // Declared before the files: the temporary file is closed before it is removed.
    std::unique_ptr<ReplacingFile> m_replacing;
    std::unique_ptr<QFile> m_temp;
    std::unique_ptr<QFile> m_append;
    QFileDevice* m_device = nullptr;
    qint64 m_originalSize = 0;
    char m_lastByte = 0;
    bool m_finished = false;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
};

// Encodes UTF-16 as UTF-8 into out, which must have room for 3 bytes per code unit; returns the
// end. A lone surrogate becomes U+FFFD.
char* EncodeUtf8(QStringView text, char* out);

inline bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

inline bool EndsLine(char lastByte) {
    return lastByte == '\n' || lastByte == '\r';
}

// Splits a cell text at CR LF, lone CR and lone LF and calls f(QStringView line) for each line.
template <typename F> void ForEachLine(QStringView text, F&& f) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!IsLineBreak(c))
            continue;
        f(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    f(text.mid(start));
}

// A TColor (0x00BBGGRR) as "#RRGGBB" into out (7 bytes); returns 7.
qsizetype WriteHtmlColor(TColor color, char* out);

} // namespace writers
