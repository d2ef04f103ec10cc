#pragma once
// The colour palette of a BIFF8 workbook. Cells and fonts name colours by palette index, and
// the palette has 56 entries (indexes 8 to 63). Colours are placed into the entries as they
// are first needed; once all 56 are taken, a further colour gets the nearest entry.

#include "common/uTypes.h"
#include "platform/excel/BiffRecords.h"

#include <array>
#include <cstdint>
#include <vector>

class Biff8Palette {
public:
    Biff8Palette();

    std::uint16_t indexFor(TColor color);
    bool changed() const { return !m_assigned.empty(); }
    void write(BiffBuffer& out) const;

    static constexpr int kFirst = 8;
    static constexpr int kSize = 56;

private:
    std::array<std::uint32_t, kSize> m_rgb{}; // 0x00RRGGBB
    std::vector<std::pair<std::uint32_t, std::uint16_t>> m_assigned;
};
