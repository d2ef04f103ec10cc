#pragma once
// The palette of the configuration dialog's colour chooser: fourteen custom colours (five greys
// from dark to light, four blues from dark to light, a red, an amber, a light yellow and two
// greens) in slots A to N; slots O and P stay empty. The four named colours among them, the
// defaults of the message-type colours, are in common/PaletteColors.h.

#include "common/PaletteColors.h"

#include <QStringList>

class TColorDialog;

// The fourteen lines, "ColorA=585858" first and "ColorN=AACD8C" last (blue first in each value).
const QStringList& PaletteLines();

// Replaces the chooser's custom-colour list with the fourteen palette lines.
void SetPaletteColors(TColorDialog& dialog);
