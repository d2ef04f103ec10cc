/*
 * Lays out five rows, each with a font button, a sample and a background button. The ten colours
 * are kept as the samples' palette entries: Window for the background, WindowText for the font.
 * ShowColors writes a colour table into the palettes and SampleColors reads them back; every
 * change also rewrites the sample's accessible description. A click reaches bbtColorClick, which
 * turns the button's Tag into a sample through sampleOfTag and opens the shared chooser on that
 * colour.
 */
#include "settings/uConfigColors.h"

#include "platform/widgets/ColorConvert.h"
#include "settings/PaletteColors.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace {

// Name of the dynamic property in which each colour button carries its Tag.
const char* const kTag = "Tag";

void describeSample(QLabel* sample) {
    // Screen readers cannot see the sample; they hear its colours.
    sample->setAccessibleDescription(
        QStringLiteral("Font color %1, background color %2")
            .arg(ToQColor(TConfigColorsPage::SampleFontColor(sample)).name(),
                 ToQColor(TConfigColorsPage::SampleColor(sample)).name()));
}

} // namespace

TConfigColorsPage::TConfigColorsPage(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);

    // References to the members, so assigning through r below sets bbtFontS, pnlSampleS and so on.
    struct Row {
        char letter;
        QPushButton*& font;
        QLabel*& sample;
        QPushButton*& back;
    };
    const Row rows[] = {{'S', bbtFontS, pnlSampleS, bbtBackS},
                        {'I', bbtFontI, pnlSampleI, bbtBackI},
                        {'W', bbtFontW, pnlSampleW, bbtBackW},
                        {'E', bbtFontE, pnlSampleE, bbtBackE},
                        {'A', bbtFontA, pnlSampleA, bbtBackA}};
    QFont sampleFont(QStringLiteral("Arial"), 9);
    sampleFont.setBold(true);
    int index = 0;
    for (const Row& r : rows) {
        const QString letter(QLatin1Char(r.letter));
        // Incremented before use, so the rows count from 1: S has Tags 1 and 10, A has Tags 5 and
        // 50.
        ++index;
        r.font = new QPushButton(QStringLiteral("Font color"), this);
        r.font->setObjectName(QStringLiteral("bbtFont") + letter);
        r.font->setProperty(kTag, index * 10);
        // Five buttons share each caption: the name says which type each one is for.
        r.font->setAccessibleName(QStringLiteral("Font color of %1").arg(letter));

        r.sample = new QLabel(letter, this);
        r.sample->setObjectName(QStringLiteral("pnlSample") + letter);
        r.sample->setFixedSize(25, 25);
        r.sample->setAlignment(Qt::AlignCenter);
        // Without this the label would not paint its Window colour, and the sample would show no
        // background.
        r.sample->setAutoFillBackground(true);
        r.sample->setFont(sampleFont);
        r.sample->setFrameShape(QFrame::Panel);
        r.sample->setFrameShadow(QFrame::Sunken);

        r.back = new QPushButton(QStringLiteral("Background color"), this);
        r.back->setObjectName(QStringLiteral("bbtBack") + letter);
        r.back->setProperty(kTag, index);
        r.back->setAccessibleName(QStringLiteral("Background color of %1").arg(letter));

        // Grid rows count from 0, one per message type.
        grid->addWidget(r.font, index - 1, 0);
        grid->addWidget(r.sample, index - 1, 1);
        grid->addWidget(r.back, index - 1, 2);
        for (QPushButton* b : {r.font, r.back}) {
            // b is captured by value, so each lambda passes its own button as Sender.
            connect(b, &QPushButton::clicked, this, [this, b] { bbtColorClick(b); });
        }
    }
    // The empty fourth column and sixth row take the spare room, keeping the rows at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
}

TColor TConfigColorsPage::SampleColor(const QLabel* sample) {
    return FromQColor(sample->palette().color(QPalette::Window));
}

TColor TConfigColorsPage::SampleFontColor(const QLabel* sample) {
    return FromQColor(sample->palette().color(QPalette::WindowText));
}

void TConfigColorsPage::SetSampleColor(QLabel* sample, TColor color) {
    QPalette p = sample->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    sample->setPalette(p);
    describeSample(sample);
}

void TConfigColorsPage::SetSampleFontColor(QLabel* sample, TColor color) {
    QPalette p = sample->palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    sample->setPalette(p);
    describeSample(sample);
}

void TConfigColorsPage::ShowColors(const tyColors& colors) {
    const std::pair<QLabel*, const tyColor*> pairs[] = {{pnlSampleS, &colors.S},
                                                        {pnlSampleI, &colors.I},
                                                        {pnlSampleW, &colors.W},
                                                        {pnlSampleE, &colors.E},
                                                        {pnlSampleA, &colors.A}};
    for (const auto& [sample, pair] : pairs) {
        SetSampleFontColor(sample, pair->F);
        SetSampleColor(sample, pair->B);
    }
}

tyColors TConfigColorsPage::SampleColors() const {
    auto pair = [](const QLabel* sample) {
        return tyColor{SampleFontColor(sample), SampleColor(sample)};
    };
    return {pair(pnlSampleS), pair(pnlSampleI), pair(pnlSampleW), pair(pnlSampleE),
            pair(pnlSampleA)};
}

QLabel* TConfigColorsPage::sampleOfTag(int tag) const {
    // A multiple of ten from 10 up is a font Tag and is divided down; anything else is taken as it
    // is. Tag 30 gives 3 (W), Tag 3 gives 3, and Tag 15 stays 15 and finds no sample.
    const int index = tag >= 10 && tag % 10 == 0 ? tag / 10 : tag;
    switch (index) {
    case 1:
        return pnlSampleS;
    case 2:
        return pnlSampleI;
    case 3:
        return pnlSampleW;
    case 4:
        return pnlSampleE;
    case 5:
        return pnlSampleA;
    default:
        return nullptr;
    }
}

void TConfigColorsPage::bbtColorClick(QObject* Sender) {
    if (ColorDialog.CustomColors.isEmpty())
        SetPaletteColors(ColorDialog);
    // No Sender counts as Tag 0, which names no sample.
    const int tag = Sender ? Sender->property(kTag).toInt() : 0;
    // Tag 15 also counts as a font Tag here, but it finds no sample.
    const bool font = tag >= 10;
    QLabel* sample = sampleOfTag(tag);
    // Any other Tag opens the chooser on the colour it showed last.
    if (sample)
        ColorDialog.Color = font ? SampleFontColor(sample) : SampleColor(sample);
    // A cancelled chooser leaves the sample as it was.
    if (!ColorDialog.Execute(window()))
        return;
    // With no sample, the chosen colour stays only in ColorDialog.Color.
    if (!sample)
        return;
    if (font)
        SetSampleFontColor(sample, ColorDialog.Color);
    else
        SetSampleColor(sample, ColorDialog.Color);
}
