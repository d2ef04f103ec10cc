#pragma once
// How many columns of a fixed-pitch font or a terminal a text takes, by the usual terminal
// rules: East Asian wide and fullwidth characters take two, combining marks, format characters
// and the conjoining Hangul vowels and final consonants take none, everything else one. Used to
// line up plain-text exports of reports in Chinese, Japanese or Korean. A character costs one
// range search only above U+1100; below that it is one category look-up.

#include <QStringView>

namespace writers {

// Columns taken by one code point: 0, 1 or 2. Control characters count as one, as they did
// before widths were measured (they have no place on a screen line either way).
int CharWidth(char32_t cp);

// Columns taken by a text of one line. A lone surrogate counts as the one-column U+FFFD that
// the writers put in its place.
qsizetype DisplayWidth(QStringView text);

} // namespace writers
