/*
 * Shows Qt's colour dialog with this object's colour and custom colours, and takes back the user's
 * choice. CustomColorScope saves Qt's sixteen program-wide custom colours, loads the slots named
 * by CustomColors (the rest white), and restores the saved ones when destroyed. SlotLine and
 * ParseSlotLine convert between a slot and colour and the text line that stores them.
 */
#include "platform/widgets/TColorDialog.h"

#include "platform/widgets/ColorConvert.h"

#include <QColorDialog>

#include <array>
#include <memory>

namespace {

// What an unused slot holds in Qt's chooser.
const QColor kEmptySlot = QColor(Qt::white);

// Swaps Qt's program-wide custom colours for ours while it lives.
class CustomColorScope {
public:
    explicit CustomColorScope(const QStringList& lines) {
        for (int i = 0; i < TColorDialog::SlotCount; ++i)
            m_saved[i] = QColorDialog::customColor(i);
        std::array<QColor, TColorDialog::SlotCount> ours;
        // A slot without a valid line stays white; if two lines name the same slot, the later one
        // wins.
        ours.fill(kEmptySlot);
        for (const QString& line : lines) {
            int slot = 0;
            TColor color = 0;
            if (TColorDialog::ParseSlotLine(line, slot, color))
                ours[slot] = ToQColor(color);
        }
        for (int i = 0; i < TColorDialog::SlotCount; ++i)
            QColorDialog::setCustomColor(i, ours[i]);
    }
    ~CustomColorScope() {
        for (int i = 0; i < TColorDialog::SlotCount; ++i)
            QColorDialog::setCustomColor(i, m_saved[i]);
    }
    CustomColorScope(const CustomColorScope&) = delete;
    CustomColorScope& operator=(const CustomColorScope&) = delete;

private:
    std::array<QColor, TColorDialog::SlotCount> m_saved;
};

} // namespace

QString TColorDialog::SlotLine(int slot, TColor color) {
    const QString hex =
        QStringLiteral("%1").arg(static_cast<quint32>(color) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    // Only the low 24 bits are kept, so slot 2 with colour 0xFF8000 gives "ColorC=FF8000".
    return QStringLiteral("Color") + QChar(u'A' + slot) + u'=' + hex.toUpper();
}

bool TColorDialog::ParseSlotLine(const QString& line, int& slot, TColor& color) {
    // 13 characters are "Color", one slot letter, '=' and six hexadecimal digits.
    if (line.size() != 13 || !line.startsWith(QLatin1String("Color")) || line[6] != u'=')
        return false;
    const char16_t letter = line[5].unicode();
    // Only the letters A to P, for slots 0 to 15, are accepted.
    if (letter < u'A' || letter >= u'A' + SlotCount)
        return false;
    quint32 value = 0;
    for (int i = 7; i < 13; ++i) {
        const char16_t c = line[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        if (digit < 0)
            return false;
        // Six digits fit in 24 bits, so this cannot overflow; upper and lower case both parse.
        value = value * 16 + static_cast<quint32>(digit);
    }
    slot = letter - u'A';
    color = static_cast<TColor>(value);
    return true;
}

bool TColorDialog::Execute(QWidget* parent) {
    // Declared before the scope so that it goes after it: a closing chooser stores Qt's list in
    // Qt's settings, and by then that must be Qt's own list again.
    std::unique_ptr<QColorDialog> dialog;
    const CustomColorScope scope(CustomColors);
    dialog = std::make_unique<QColorDialog>(ToQColor(Color), parent);
    dialog->setObjectName(QStringLiteral("ColorDialog"));
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    // On cancel, Color and CustomColors stay as they were.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    Color = FromQColor(dialog->selectedColor());
    QStringList lines;
    // The slots are read while the scope still holds ours, so the user's edits are kept; all
    // sixteen slots get a line.
    for (int i = 0; i < SlotCount; ++i)
        lines << SlotLine(i, FromQColor(QColorDialog::customColor(i)));
    CustomColors = lines;
    return true;
}
