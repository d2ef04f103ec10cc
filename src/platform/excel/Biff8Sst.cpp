/*
 * Collects distinct strings for the shared string table and writes them as an SST record, split
 * over CONTINUE records, followed by an EXTSST index. add counts every call in m_total and removes
 * duplicates through the open-addressing table m_slots, where a slot holds an entry index plus one
 * and 0 means empty; the text of all entries lies back to back in m_chars.
 */
#include "platform/excel/Biff8Sst.h"

#include <QHash>

#include <algorithm>

namespace {

bool fitsLatin1(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

} // namespace

std::uint32_t Biff8Sst::add(QStringView s) {
    ++m_total;
    // Keeping at least twice as many slots as entries leaves an empty slot for every probe to stop
    // at: adding the 513th string grows 1024 slots to 2048.
    if (m_slots.size() < 2 * (m_entries.size() + 1))
        grow();
    const auto hash = static_cast<std::uint32_t>(qHash(s));
    const std::size_t mask = m_slots.size() - 1;
    // The table size is a power of two, so masking wraps the linear probe around.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = m_slots[i];
        if (slot == 0) {
            const auto index = static_cast<std::uint32_t>(m_entries.size());
            m_entries.push_back(Entry{m_chars.size(), static_cast<std::uint32_t>(s.size()), hash});
            m_chars.insert(m_chars.end(), s.utf16(), s.utf16() + s.size());
            m_slots[i] = index + 1;
            return index;
        }
        const Entry& e = m_entries[slot - 1];
        if (e.hash == hash && text(e) == s)
            return slot - 1;
    }
}

void Biff8Sst::grow() {
    std::vector<std::uint32_t> table(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
    const std::size_t mask = table.size() - 1;
    // Entries are placed again from their stored hashes, so no string is hashed a second time.
    for (std::uint32_t k = 0; k < m_entries.size(); ++k) {
        std::size_t i = m_entries[k].hash & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = k + 1;
    }
    m_slots.swap(table);
}

void Biff8Sst::write(BiffBuffer& out) const {
    // Excel's own bucket size: at least 8 strings, and never more than 128 buckets.
    std::uint32_t perBucket = std::max<std::uint32_t>(8, (unique() + 127) / 128);
    // The bucket size is a 16-bit field; a table that large takes more buckets instead (the
    // record holds up to 1,027 of them).
    if (perBucket > 0xFFFF)
        perBucket = (unique() + 1023) / 1024;
    struct Bucket {
        std::uint32_t streamPos;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    out.begin(BiffId::SST);
    out.u32(m_total);
    out.u32(unique());
    for (std::uint32_t k = 0; k < m_entries.size(); ++k) {
        const QStringView s = text(m_entries[k]);
        // A string whose characters all fit in one byte is written one byte per character with
        // flags 0, otherwise as UTF-16 with flags 1.
        const bool compressed = fitsLatin1(s);
        const std::size_t charSize = compressed ? 1 : 2;
        const std::uint8_t flags = compressed ? 0x00 : 0x01;
        // The three header bytes stay together and are followed by at least one character.
        if (out.recordSize() + 3 + charSize > BiffMaxRecordData) {
            out.end();
            out.begin(BiffId::CONTINUE);
        }
        // Every perBucket-th string starts a bucket: its position in the stream and its offset in
        // the current record, the +4 counting the 4-byte record header.
        if (k % perBucket == 0)
            buckets.push_back({static_cast<std::uint32_t>(out.position()),
                               static_cast<std::uint16_t>(out.recordSize() + 4)});
        out.u16(static_cast<std::uint16_t>(s.size()));
        out.u8(flags);
        qsizetype done = 0;
        for (;;) {
            // Room is what is left of the record in whole characters; a 2-byte string with 5 bytes
            // left writes 2 characters here.
            const auto room =
                static_cast<qsizetype>((BiffMaxRecordData - out.recordSize()) / charSize);
            const qsizetype n = std::min(room, s.size() - done);
            for (qsizetype i = done; i < done + n; ++i) {
                const char16_t c = s[i].unicode();
                if (compressed)
                    out.u8(static_cast<std::uint8_t>(c));
                else
                    out.u16(c);
            }
            done += n;
            if (done == s.size())
                break;
            // A string that goes on in the next record starts there again with its flags.
            out.end();
            out.begin(BiffId::CONTINUE);
            out.u8(flags);
        }
    }
    out.end();

    out.begin(BiffId::EXTSST);
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& b : buckets) {
        out.u32(b.streamPos);
        out.u16(b.recordOffset);
        // Each EXTSST bucket is 8 bytes: stream position, record offset and a zero 16-bit field.
        out.u16(0);
    }
    out.end();
}
