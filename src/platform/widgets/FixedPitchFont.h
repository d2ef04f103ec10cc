#pragma once
// The fixed-pitch font for texts that line up in columns (the column list, the report header).
// The desktop's monospace font comes first; some desktops map it to a font that Qt does not
// take as fixed-pitch (Noto Sans Mono, whose few double-width glyphs make fontconfig call it
// dual-spaced), and then an installed font that Qt confirms is fixed-pitch takes its place, at
// the same size.

#include <QFont>

QFont FixedPitchFont();
