#pragma once
// The binary (BIFF8) workbook: a "Workbook" stream of records inside an OLE2 compound file.
//
// The workbook globals come first and hold the shared string table and the cell formats, so
// the sheet is read twice: once to collect strings and formats, once to write its cells.

#include "platform/excel/ExcelSource.h"

#include <QString>

#include <cstdio>

// Writes the workbook into file (opened for writing; the caller closes it). Errors raise
// EWriteError (or EVantreelError when the grid does not fit) naming displayName. Returns the
// number of cells whose text was cut to what a cell holds.
int WriteXlsWorkbook(const ExcelSource& source, std::FILE* file, const QString& displayName,
                     const QString& sheetName, const QString& dateFormat,
                     const ExcelProgress& progress);
