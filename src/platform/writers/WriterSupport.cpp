/*
 * Implements the pieces the grid writers share: choosing the columns and rows to export, the
 * buffered OutputFile, UTF-8 encoding and HTML colour text. OutputFile gathers all writes in a
 * buffer of Capacity bytes (1 MiB), which flush drains to m_device; that device is either the
 * temporary file of a ReplacingFile or the target file opened for appending. Writers must call
 * Finish to keep their output. Without it, the destructor cuts an appended file back to its size
 * before writing began. Reserve and Commit let EncodeUtf8 write straight into the buffer;
 * WriteUtf8 cuts text into pieces whose worst-case size fits.
 */
#include "platform/writers/WriterSupport.h"

#include "platform/base/Errors.h"

#include <algorithm>
#include <cstring>

namespace writers {

std::vector<int> ExportedColumns(const StringGrid& grid, bool includeHidden) {
    std::vector<int> cols;
    // std::max keeps a negative column count from becoming a huge size_t.
    cols.reserve(static_cast<size_t>(std::max(grid.ColCount(), 0)));
    for (int c = 0; c < grid.ColCount(); ++c) {
        if (includeHidden || !grid.IsHiddenColumn(c))
            cols.push_back(c);
    }
    return cols;
}

ExportedRows::ExportedRows(const StringGrid& grid, bool withFixedRows) : m_grid(grid) {
    const int shown = std::max(grid.DisplRowCount(), 0);
    // The fixed-row count is clamped into 0..shown, so m_count never goes negative. For example,
    // with 5 rows shown and 7 fixed rows, m_first is 5 and m_count is 0.
    m_first = withFixedRows ? 0 : std::clamp(grid.FixedRows(), 0, shown);
    m_count = shown - m_first;
}

OutputFile::OutputFile(const QString& fileName, Mode mode)
    : m_fileName(fileName), m_mode(mode), m_buffer(std::make_unique<char[]>(Capacity)) {
    if (mode == Mode::Replace) {
        m_replacing = std::make_unique<ReplacingFile>(fileName);
        m_temp = std::make_unique<QFile>(m_replacing->tempName());
        m_device = m_temp.get();
        if (!m_temp->open(QIODevice::WriteOnly))
            fail(m_temp->errorString());
        return;
    }
    if (fileName.isEmpty())
        fail(ReplacingFile::NoFileName());
    m_append = std::make_unique<QFile>(fileName);
    m_device = m_append.get();
    // ReadWrite creates the file when it is missing; reading is needed for the last-byte check
    // below.
    if (!m_append->open(QIODevice::ReadWrite))
        fail(m_append->errorString());
    // The destructor cuts the file back to this size when Finish is not reached.
    m_originalSize = m_append->size();
    if (m_originalSize > 0) {
        // The last byte tells whether the old content ends its last line.
        if (!m_append->seek(m_originalSize - 1) || !m_append->getChar(&m_lastByte))
            fail(m_append->errorString());
    }
    // Later writes then land after the old content.
    if (!m_append->seek(m_originalSize))
        fail(m_append->errorString());
}

OutputFile::~OutputFile() {
    // After a successful Finish there is nothing to undo.
    if (m_finished)
        return;
    if (m_append && m_append->isOpen()) {
        // Leave the file as it was before: no half-appended rows.
        m_append->resize(m_originalSize);
        m_append->close();
    }
    // A replacing writer's temporary file goes with m_replacing.
}

void OutputFile::fail(const QString& reason) {
    throw EWriteError(m_fileName, reason);
}

void OutputFile::flush() {
    qsizetype done = 0;
    while (done < m_used) {
        // A write may take only part of the data, so the loop repeats until all of it is out; a
        // result of 0 or -1 counts as failure and throws EWriteError.
        const qint64 n = m_device->write(m_buffer.get() + done, m_used - done);
        if (n <= 0)
            fail(m_device->errorString());
        done += n;
    }
    m_used = 0;
}

void OutputFile::Write(QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // The buffer is flushed only when it is full. A 1.5 MiB write fills 1 MiB, flushes it,
        // then copies the remaining 0.5 MiB.
        if (m_used == Capacity)
            flush();
        const qsizetype n = std::min(left, Capacity - m_used);
        std::memcpy(m_buffer.get() + m_used, p, static_cast<size_t>(n));
        m_used += n;
        p += n;
        left -= n;
    }
}

void OutputFile::WriteBlanks(qsizetype n) {
    while (n > 0) {
        if (m_used == Capacity)
            flush();
        const qsizetype k = std::min(n, Capacity - m_used);
        std::memset(m_buffer.get() + m_used, ' ', static_cast<size_t>(k));
        m_used += k;
        n -= k;
    }
}

char* OutputFile::Reserve(qsizetype n) {
    // Since n <= Capacity, an empty buffer after the flush always has room.
    if (m_used + n > Capacity)
        flush();
    return m_buffer.get() + m_used;
}

void OutputFile::WriteUtf8(QStringView text) {
    // Pieces small enough for the buffer; a surrogate pair is never split between two of them.
    constexpr qsizetype Piece = Capacity / 4;
    while (!text.isEmpty()) {
        qsizetype n = std::min(text.size(), Piece);
        // Cutting after a high surrogate would separate it from its low half, and each half would
        // then be encoded as U+FFFD.
        if (n < text.size() && text[n - 1].isHighSurrogate())
            --n;
        char* out = Reserve(3 * n);
        Commit(EncodeUtf8(text.first(n), out));
        text = text.sliced(n);
    }
}

void OutputFile::Finish() {
    // Buffered bytes must reach the device before it is closed.
    flush();
    if (m_replacing) {
        m_temp->close();
        // Close errors show only through error(), so it is checked after close().
        if (m_temp->error() != QFileDevice::NoError)
            fail(m_temp->errorString());
        m_replacing->commit();
    } else {
        if (!m_append->flush())
            fail(m_append->errorString());
        m_append->close();
        if (m_append->error() != QFileDevice::NoError)
            fail(m_append->errorString());
    }
    // Set only after every step has succeeded; a throw before this point leaves the destructor to
    // cut an appended file back.
    m_finished = true;
}

// Worked examples: U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. A surrogate pair takes 2 units
// for 4 bytes, so 3 bytes per unit is always enough.
char* EncodeUtf8(QStringView text, char* out) {
    auto* o = reinterpret_cast<unsigned char*>(out);
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
        const char32_t u = *p++;
        if (u < 0x80) {
            *o++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A low surrogate first, or a high surrogate that is the last unit or is followed by
            // something other than a low surrogate, is written as U+FFFD.
            if (u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which encodes as F0 9F
                // 98 80.
                const char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (*p++ - 0xDC00);
                *o++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
                *o++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                *o++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            } else {
                *o++ = 0xEF; // U+FFFD
                *o++ = 0xBF;
                *o++ = 0xBD;
            }
        } else {
            *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    return reinterpret_cast<char*>(o);
}

qsizetype WriteHtmlColor(TColor color, char* out) {
    static const char hex[] = "0123456789ABCDEF";
    const auto c = static_cast<std::uint32_t>(color);
    // The low byte is red, so 0x00BBGGRR splits into red, green and blue in that order.
    const std::uint32_t rgb[3] = {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
    out[0] = '#';
    for (int i = 0; i < 3; ++i) {
        out[1 + 2 * i] = hex[rgb[i] >> 4];
        out[2 + 2 * i] = hex[rgb[i] & 0xF];
    }
    // No terminating zero is written; the caller uses the returned length.
    return 7;
}

} // namespace writers
