#pragma once
// The program's four named colours; they are the defaults of the message-type colours and
// are offered among the custom colours of the colour dialog.

#include "common/uTypes.h"

inline constexpr TColor PaletteBlue = 0x00965826;
inline constexpr TColor PaletteRed = 0x001E00C3;
inline constexpr TColor PaletteYellow = 0x008CE6FF;
inline constexpr TColor PaletteGreen = 0x0069912D;
