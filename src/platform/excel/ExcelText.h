#pragma once
// Cell texts made safe for a workbook: at most 32,767 UTF-16 code units (a cell holds no
// more), never a surrogate pair cut in two, and lone surrogates replaced by U+FFFD, because
// neither an XLSX reader (invalid UTF-8 makes the whole part unreadable) nor a BIFF reader
// (UTF-16 decoders refuse them) accepts them.

#include <QStringView>

#include <string>

inline constexpr qsizetype ExcelMaxCellText = 32767;

// Length of the part of text that a cell keeps (less than text.size() when the text is cut).
qsizetype ExcelCellLength(QStringView text);

// True when text, cut to ExcelCellLength, can be written as it is.
bool IsCleanExcelText(QStringView text);

// The text cut to ExcelCellLength with lone surrogates replaced, into out (cleared first).
void CleanExcelText(QStringView text, std::u16string& out);

// The text as UTF-8 for an XLSX cell, into out (cleared first): cut and cleaned as above, and a
// literal "_xHHHH_" written as "_x005F_xHHHH_" so that readers do not take it for an escaped
// character; NUL, U+FFFE and U+FFFF, which XML cannot carry, written in that escaped form
// themselves. The result never exceeds ExcelMaxCellText characters, escapes included, since
// libxlsxwriter refuses longer strings. Returns false when the text had to be cut.
bool ExcelXlsxText(QStringView text, std::string& out);
