/*
 * Holds the fixed list of palette lines and loads it into a colour chooser.
 */
#include "settings/PaletteColors.h"

#include "platform/widgets/TColorDialog.h"

const QStringList& PaletteLines() {
    // Built once on the first call and then shared by reference.
    static const QStringList lines{
        QStringLiteral("ColorA=585858"), QStringLiteral("ColorB=868686"),
        QStringLiteral("ColorC=B9B9B9"), QStringLiteral("ColorD=DEDEDE"),
        QStringLiteral("ColorE=ECECEC"), QStringLiteral("ColorF=965826"),
        QStringLiteral("ColorG=CA9865"), QStringLiteral("ColorH=D4B294"),
        QStringLiteral("ColorI=E6D3C3"), QStringLiteral("ColorJ=1E00C3"),
        QStringLiteral("ColorK=14BEFF"), QStringLiteral("ColorL=8CE6FF"),
        QStringLiteral("ColorM=69912D"), QStringLiteral("ColorN=AACD8C"),
    };
    return lines;
}

void SetPaletteColors(TColorDialog& dialog) {
    // Clearing first drops any custom colours the chooser already had, so only the palette lines
    // remain.
    dialog.CustomColors.clear();
    for (const QString& line : PaletteLines())
        dialog.CustomColors.append(line);
}
