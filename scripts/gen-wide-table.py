#!/usr/bin/python3
"""Prints the wide-character ranges of src/platform/writers/TextWidth.cpp.

Wide means East Asian Width W or F. Unassigned code points count as wide only in the blocks
where the Unicode data makes W their default. Zero-width marks (Mn, Me, Cf) inside a wide run
are folded into it: the width function tests for them first, so the table stays short.
Run with the Python whose Unicode version matches Qt's (Python 3.11 and Qt 6.4: Unicode 14).
"""
import unicodedata as u

DEFAULT_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]


def wide(cp):
    if u.category(chr(cp)) == 'Cn':
        return any(a <= cp <= b for a, b in DEFAULT_WIDE)
    return u.east_asian_width(chr(cp)) in ('W', 'F')


def zero(cp):
    return u.category(chr(cp)) in ('Mn', 'Me', 'Cf')


ranges, start, last = [], None, None
for cp in range(0x110000):
    if wide(cp):
        start = cp if start is None else start
        last = cp
    elif start is not None and not zero(cp):
        ranges.append((start, last))
        start = None
if start is not None:
    ranges.append((start, last))

print(f'// Unicode {u.unidata_version}: {len(ranges)} ranges.')
for i in range(0, len(ranges), 3):
    print('    ' + ' '.join(f'{{0x{a:05X}, 0x{b:05X}}},' for a, b in ranges[i:i + 3]))
