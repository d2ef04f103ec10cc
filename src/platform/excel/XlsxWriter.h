#pragma once
// The Office Open XML workbook, written through libxlsxwriter in its constant-memory mode.

#include "platform/excel/ExcelSource.h"

#include <QString>

// Writes the sheet into path (which must exist or be creatable). Errors raise EWriteError
// naming displayName, the file the user chose; the library prints nothing. Returns the number
// of cells whose text was cut to what a cell holds.
int WriteXlsxWorkbook(const ExcelSource& source, const QString& path, const QString& displayName,
                      const QString& sheetName, const QString& dateFormat,
                      const ExcelProgress& progress);
