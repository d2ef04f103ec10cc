#pragma once
// Which workbook format a file name asks for, what that format can hold, and the translation
// of the regional short date pattern into a spreadsheet number format.

#include <QString>

#include <cstdint>

enum class WorkbookFormat { Xls, Xlsx };

// ".xls" (any letter case) gives the binary workbook; everything else, no extension included,
// the Office Open XML workbook.
WorkbookFormat WorkbookFormatFor(const QString& fileName);

struct WorkbookLimits {
    std::int64_t rows;
    std::int64_t cols;
};
WorkbookLimits LimitsOf(WorkbookFormat format);

// Raises EVantreelError, naming the limit, when rows x cols does not fit one sheet of the format.
void CheckSheetFits(WorkbookFormat format, std::int64_t rows, std::int64_t cols);

// Raises EVantreelError when a non-empty sheet name cannot be used in a workbook (longer than
// 31 characters, one of : \ / ? * [ ], or an apostrophe first or last).
void CheckSheetName(const QString& sheetName);

// A Qt date pattern ("dd.MM.yyyy", "M/d/yy", ...) as a spreadsheet number format
// ("dd.mm.yyyy", "m/d/yy"). Patterns that hold anything but day, month, year and separators
// give "dd.mm.yyyy", "mm/dd/yyyy" or "yyyy-mm-dd" after their order of day, month and year.
QString ExcelDateFormat(const QString& qtPattern);

// The time format of exported time cells.
inline constexpr char ExcelTimeFormat[] = "hh:mm:ss";
