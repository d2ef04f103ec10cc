#pragma once
// RTF export of a grid: one table, Unicode text as \u escapes with a '?' fallback.

#include "platform/grid/StringGrid.h"
#include "platform/writers/GridWriters.h"

#include <QString>

#include <functional>

struct TASGRTFIOOptions {
    bool ConvertHTML = true;
    bool ExportBackGround = false;
    bool ExportBorders = true;
    bool ExportCellProperties = true;
    bool ExportHiddenColumns = false;
    bool ExportImages = false;
    bool ExportMsWordFeatures = true;
    bool ExportRTFCell = true;
    bool ExportSelectedCells = false;
    bool ExportShowInWord = false;
};

enum TOverwriteMode { omNever, omAlways };

class TAdvGridRTFIO {
public:
    const StringGrid* AdvStringGrid = nullptr;
    TASGRTFIOOptions Options;
    int GridStartRow = 1;
    int GridStartCol = 1;
    TOverwriteMode ExportOverwrite = omNever;
    // For ExportSelectedCells: whether the cell (column, real row) is selected in the view.
    std::function<bool(int col, int row)> IsSelected;

    // Writes the file. Returns false, writing nothing, when the file exists and the mode is
    // omNever. Raises EWriteError when the file cannot be written. Opening the result with the
    // desktop's application (ExportShowInWord) is left to the caller, which has a desktop.
    bool ExportRTF(const QString& fileName, const WriterProgress& progress = {}) const;
};
