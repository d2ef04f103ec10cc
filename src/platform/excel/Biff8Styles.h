#pragma once
// Fonts, number formats, palette and cell formats (XF records) of a BIFF8 workbook. One XF per
// distinct cell style, made when the style is first met.

#include "platform/excel/Biff8Palette.h"
#include "platform/excel/BiffRecords.h"
#include "platform/excel/ExcelSource.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class Biff8Styles {
public:
    explicit Biff8Styles(QString dateFormat);

    // The XF index of a cell of that style. Raises EVantreelError when the workbook would need
    // more cell formats than Excel reads.
    std::uint16_t xfFor(const ExcelStyle& style);

    // FONT, FORMAT, XF, STYLE and PALETTE records, in that order.
    void write(BiffBuffer& out) const;

    static constexpr std::uint16_t kFirstCellXf = 16;

private:
    struct Font {
        bool bold;
        std::uint16_t color; // palette index, 0x7FFF: automatic
        bool operator==(const Font&) const = default;
    };
    struct Xf {
        std::uint16_t font;
        std::uint16_t format;
        std::uint8_t align;
        std::uint16_t fill; // palette index, 0: no fill
    };
    std::uint16_t fontFor(const Font& font);

    QString m_dateFormat;
    Biff8Palette m_palette;
    std::vector<Font> m_fonts; // beyond the four default ones
    std::vector<Xf> m_xfs;     // cell XFs from kFirstCellXf on
    std::unordered_map<std::uint64_t, std::uint16_t> m_byStyle;
    std::uint64_t m_lastKey = ~std::uint64_t(0);
    std::uint16_t m_lastXf = 0;
};
