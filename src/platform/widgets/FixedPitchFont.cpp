/*
 * Returns the desktop's fixed font when Qt confirms it is fixed-pitch, otherwise that same font
 * with its families replaced by installed fixed-pitch ones.
 */
#include "platform/widgets/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

QFont FixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    static const QStringList preferred = {
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
        QStringLiteral("Noto Mono"),        QStringLiteral("Nimbus Mono PS"),
        QStringLiteral("Courier New"),      QStringLiteral("FreeMono"),
    };
    // Every preferred family that is installed and fixed-pitch is kept, in order, as fallbacks;
    // only when none is, the first fixed-pitch, non-private Latin family takes their place.
    QStringList candidates;
    for (const QString& family : preferred) {
        if (QFontDatabase::hasFamily(family) && QFontDatabase::isFixedPitch(family))
            candidates << family;
    }
    if (candidates.isEmpty()) {
        for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
            if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
                candidates << family;
                break;
            }
        }
    }
    if (candidates.isEmpty())
        return font; // nothing better is installed
    font.setFamilies(candidates);
    return font;
}
