#pragma once
// Excel export of a grid: ".xls" gives a BIFF8 workbook in an OLE2 compound file, ".xlsx" (and
// any other or no extension) an Office Open XML workbook. One sheet; the rows the filter
// leaves visible, the title row included; hidden columns left out; dates, times and integers
// as real typed cells (but dates before 1 March 1900, which spreadsheet programs count
// differently, as the text the grid shows); the type cells' colours and bold font and every
// column's alignment taken from the grid's paint callbacks, as on screen.

#include "platform/grid/StringGrid.h"

#include <QString>

#include <functional>

struct TExcelExportOptions {
    bool Formulas = false;
    bool WordWrapped = false;
    bool Images = false;
    bool Checkboxes = false;
    bool ReadonlyCellsAsLocked = true;
    bool PrintOptions = false;
};

struct TExcelLocationOptions {
    int GridStartRow = 0;
    int GridStartCol = 0;
};

class TAdvGridExcelExport {
public:
    const StringGrid* AdvStringGrid = nullptr;
    TExcelExportOptions ExportOptions;
    TExcelLocationOptions LocationOptions;
    // Called now and then with rows written and rows in all.
    std::function<void(int done, int total)> OnProgress;

    // Replaces a file of that name (see ReplacingFile). Raises EVantreelError (EWriteError for
    // I/O failures) with a clear message when the grid does not fit the format or the file
    // cannot be written; no half-written file is left under fileName.
    void ExportGridToWorkbookFile(const QString& fileName, const QString& sheetName);

    // Cells of the last export whose text was longer than a workbook cell holds and was cut.
    int CutCells() const { return m_cutCells; }

private:
    int m_cutCells = 0;
};
