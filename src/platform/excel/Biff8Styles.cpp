#include "platform/excel/Biff8Styles.h"

#include "platform/base/Errors.h"
#include "platform/excel/ExcelFormat.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kAutoColor = 0x7FFF;
constexpr std::uint16_t kDateFormatId = 164; // custom formats start here
constexpr std::uint16_t kTimeFormatId = 165;
constexpr std::uint16_t kIntegerFormatId = 1; // built-in "0"
// Excel reads about 4,000 XF records; beyond that it drops formats.
constexpr std::size_t kMaxCellXfs = 4000;

void writeFont(BiffBuffer& out, bool bold, std::uint16_t color) {
    out.begin(BiffId::FONT);
    out.u16(200); // 10 points, in twentieths
    out.u16(bold ? 0x0001 : 0x0000);
    out.u16(color);
    out.u16(bold ? 700 : 400);
    out.u16(0); // no super- or subscript
    out.u8(0);  // no underline
    out.u8(0);  // family
    out.u8(0);  // character set
    out.u8(0);
    out.u8(5); // "Arial", 8-bit characters
    out.u8(0);
    for (char c : {'A', 'r', 'i', 'a', 'l'})
        out.u8(static_cast<std::uint8_t>(c));
    out.end();
}

void writeFormat(BiffBuffer& out, std::uint16_t id, const QString& text) {
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x100; });
    out.begin(BiffId::FORMAT);
    out.u16(id);
    out.u16(static_cast<std::uint16_t>(text.size()));
    out.u8(wide ? 1 : 0);
    for (QChar c : text) {
        if (wide)
            out.u16(c.unicode());
        else
            out.u8(static_cast<std::uint8_t>(c.unicode()));
    }
    out.end();
}

// typeFlags: locked, style or cell XF, parent; used: the attribute groups this XF sets.
void writeXf(BiffBuffer& out, std::uint16_t font, std::uint16_t format, std::uint16_t typeFlags,
             std::uint8_t align, std::uint8_t used, std::uint16_t fill) {
    out.begin(BiffId::XF);
    out.u16(font);
    out.u16(format);
    out.u16(typeFlags);
    out.u8(static_cast<std::uint8_t>(align | 0x20)); // vertical: bottom
    out.u8(0);                                       // no rotation
    out.u8(0);                                       // no indent
    out.u8(used);
    out.u32(0); // no borders
    // Fill pattern in the top six bits: 1 is solid in the pattern colour.
    out.u32(fill ? 1u << 26 : 0u);
    // Pattern colour and pattern background (0x41: the window background).
    out.u16(static_cast<std::uint16_t>((fill ? fill : 0x40) | (0x41 << 7)));
    out.end();
}

} // namespace

Biff8Styles::Biff8Styles(QString dateFormat) : m_dateFormat(std::move(dateFormat)) {}

std::uint16_t Biff8Styles::fontFor(const Font& font) {
    if (!font.bold && font.color == kAutoColor)
        return 0;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == font)
            return static_cast<std::uint16_t>(5 + i); // font index 4 does not exist
    }
    m_fonts.push_back(font);
    return static_cast<std::uint16_t>(4 + m_fonts.size());
}

std::uint16_t Biff8Styles::xfFor(const ExcelStyle& style) {
    const std::uint64_t key = style.key();
    if (key == m_lastKey)
        return m_lastXf;
    auto it = m_byStyle.find(key);
    if (it == m_byStyle.end()) {
        if (m_xfs.size() >= kMaxCellXfs)
            throw EVantreelError(
                QStringLiteral("The grid uses more cell formats than an XLS workbook holds. "
                               "Save it as an XLSX workbook instead."));
        Xf xf{};
        xf.font =
            fontFor({style.bold, style.hasFont ? m_palette.indexFor(style.font) : kAutoColor});
        switch (style.number) {
        case ExcelNumber::Date:
            xf.format = kDateFormatId;
            break;
        case ExcelNumber::Time:
            xf.format = kTimeFormatId;
            break;
        case ExcelNumber::Integer:
            xf.format = kIntegerFormatId;
            break;
        case ExcelNumber::General:
            xf.format = 0;
            break;
        }
        xf.align = style.align == taRightJustify ? 3 : style.align == taCenter ? 2 : 1;
        xf.fill = style.hasFill ? m_palette.indexFor(style.fill) : 0;
        m_xfs.push_back(xf);
        it = m_byStyle.emplace(key, static_cast<std::uint16_t>(kFirstCellXf + m_xfs.size() - 1))
                 .first;
    }
    m_lastKey = key;
    m_lastXf = it->second;
    return m_lastXf;
}

void Biff8Styles::write(BiffBuffer& out) const {
    for (int i = 0; i < 4; ++i)
        writeFont(out, false, kAutoColor);
    for (const Font& f : m_fonts)
        writeFont(out, f.bold, f.color);

    writeFormat(out, kDateFormatId, m_dateFormat);
    writeFormat(out, kTimeFormatId, QString::fromLatin1(ExcelTimeFormat));

    // Style XFs: "Normal" first, then the fourteen that every workbook carries. In a style XF
    // a set "used" bit means the group is not part of the style.
    writeXf(out, 0, 0, 0xFFF5, 0, 0x00, 0);
    for (int i = 1; i < 15; ++i)
        writeXf(out, 0, 0, 0xFFF5, 0, 0xF4, 0);
    // The default cell XF, then one per cell style; cell XFs are locked, parent style 0.
    writeXf(out, 0, 0, 0x0001, 0, 0x00, 0);
    for (const Xf& xf : m_xfs)
        writeXf(out, xf.font, xf.format, 0x0001, xf.align, 0xFC, xf.fill);

    out.begin(BiffId::STYLE);
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // "Normal"
    out.u8(0xFF);
    out.end();

    if (m_palette.changed())
        m_palette.write(out);
}
