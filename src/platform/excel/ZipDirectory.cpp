/*
 * Finds the zip end-of-central-directory record by scanning the file's tail backwards. It follows
 * that record to the central directory and walks the entries until one's name matches, returning
 * the uncompressed size recorded there. Any inconsistency returns -1 instead of reading past the
 * data.
 */
#include "platform/excel/ZipDirectory.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace {

// Little-endian: the bytes 0x34, 0x12 give 0x1234.
std::uint32_t u16At(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

std::uint32_t u32At(const QByteArray& b, qsizetype at) {
    return u16At(b, at) | u16At(b, at + 2) << 16;
}

} // namespace

qint64 ZipMemberSize(const QString& zipPath, QByteArrayView member) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The end record is 22 bytes and may be followed by a comment of up to 65,535 bytes.
    constexpr qint64 EndSize = 22;
    const qint64 tailSize = std::min<qint64>(f.size(), EndSize + 0xFFFF);
    if (tailSize < EndSize || !f.seek(f.size() - tailSize))
        return -1;
    const QByteArray tail = f.read(tailSize);
    qsizetype end = tail.size() - EndSize;
    // Scans backwards from the last place a full record fits, so a trailing comment is passed
    // over.
    while (end >= 0 && u32At(tail, end) != 0x06054b50)
        --end;
    if (end < 0)
        return -1;
    // The directory's size and offset sit at bytes 12 and 16 of the end record.
    const qint64 dirSize = u32At(tail, end + 12);
    const qint64 dirOffset = u32At(tail, end + 16);
    if (dirOffset + dirSize > f.size() || !f.seek(dirOffset))
        return -1;
    const QByteArray dir = f.read(dirSize);
    if (dir.size() != dirSize)
        return -1;
    constexpr qsizetype EntrySize = 46;
    // Stops at the first block that does not start with an entry signature.
    for (qsizetype at = 0; at + EntrySize <= dir.size() && u32At(dir, at) == 0x02014b50;) {
        const qsizetype nameSize = u16At(dir, at + 28);
        const qsizetype next =
            at + EntrySize + nameSize + u16At(dir, at + 30) + u16At(dir, at + 32);
        if (at + EntrySize + nameSize > dir.size())
            return -1;
        if (QByteArrayView(dir).sliced(at + EntrySize, nameSize) == member)
            return u32At(dir, at + 24);
        at = next;
    }
    return -1;
}
