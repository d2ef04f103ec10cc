/*
 * Hands out palette indexes for colours, filling entries 8 to 63 in order of first use and storing
 * each colour as 0x00RRGGBB, then writes all 56 entries as one PALETTE record. Entries not yet
 * handed out keep kDefault's colours; m_assigned pairs each colour that got a slot with its index.
 */
#include "platform/excel/Biff8Palette.h"

#include <limits>

namespace {

// The palette a new workbook starts with, entries 8 to 63.
constexpr std::array<std::uint32_t, Biff8Palette::kSize> kDefault = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

std::uint32_t toRgb(TColor c) {
    const auto u = static_cast<std::uint32_t>(c);
    // Swaps the low and high bytes: a TColor of 0x0000FF becomes 0xFF0000.
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

int channel(std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
}

} // namespace

Biff8Palette::Biff8Palette() : m_rgb(kDefault) {}

std::uint16_t Biff8Palette::indexFor(TColor color) {
    const std::uint32_t rgb = toRgb(color);
    // A colour asked for again gets the same index, found by a linear search of the assigned
    // pairs.
    for (const auto& [have, index] : m_assigned) {
        if (have == rgb)
            return index;
    }
    // The third distinct colour goes to slot 2 and is given index 10, replacing the default colour
    // stored there.
    if (m_assigned.size() < kSize) {
        const auto slot = static_cast<std::uint16_t>(m_assigned.size());
        m_rgb[slot] = rgb;
        const auto index = static_cast<std::uint16_t>(kFirst + slot);
        m_assigned.emplace_back(rgb, index);
        return index;
    }
    // More distinct colours than the palette holds: the closest entry will have to do.
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < kSize; ++i) {
        long d = 0;
        for (int shift : {0, 8, 16}) {
            const long delta =
                channel(m_rgb[static_cast<std::size_t>(i)], shift) - channel(rgb, shift);
            d += delta * delta;
        }
        // Squared RGB distance; the strict comparison keeps the lowest index among equally close
        // entries.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint16_t>(kFirst + best);
}

void Biff8Palette::write(BiffBuffer& out) const {
    out.begin(BiffId::PALETTE);
    out.u16(kSize);
    for (std::uint32_t rgb : m_rgb) {
        out.u8(static_cast<std::uint8_t>(rgb >> 16));
        out.u8(static_cast<std::uint8_t>(rgb >> 8));
        out.u8(static_cast<std::uint8_t>(rgb));
        // Each entry is four bytes: red, green, blue, then a zero byte.
        out.u8(0);
    }
    out.end();
}
