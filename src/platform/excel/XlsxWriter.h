#pragma once
// The Office Open XML workbook, written through libxlsxwriter in its constant-memory mode.

#include "platform/excel/ExcelSource.h"

#include <QString>

// Writes the sheet into path (which must exist or be creatable). Errors raise EWriteError
// naming displayName, the file the user chose.
void WriteXlsxWorkbook(const ExcelSource& source, const QString& path, const QString& displayName,
                       const QString& sheetName, const QString& dateFormat,
                       const ExcelProgress& progress);
