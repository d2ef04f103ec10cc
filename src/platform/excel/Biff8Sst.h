#pragma once
// The shared string table of a BIFF8 workbook: every distinct cell text once, cells refer to
// it by index. Written as an SST record followed by CONTINUE records, and the EXTSST index
// that Excel uses to find strings quickly.

#include "platform/excel/BiffRecords.h"

#include <QStringView>

#include <cstdint>
#include <vector>

class Biff8Sst {
public:
    // The index of text in the table, adding it when new. The text must already be cut and
    // cleaned (see ExcelText.h) and not be empty.
    std::uint32_t add(QStringView text);

    std::uint32_t total() const { return m_total; }
    std::uint32_t unique() const { return static_cast<std::uint32_t>(m_entries.size()); }

    // Appends SST, its CONTINUE records and EXTSST to out, whose position() must be the
    // position in the workbook stream.
    void write(BiffBuffer& out) const;

private:
    struct Entry {
        std::size_t offset;
        std::uint32_t length;
        std::uint32_t hash;
    };
    QStringView text(const Entry& e) const {
        return QStringView(m_chars.data() + e.offset, static_cast<qsizetype>(e.length));
    }
    void grow();

    std::vector<char16_t> m_chars;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots; // entry index + 1; 0 is free
    std::uint32_t m_total = 0;
};
