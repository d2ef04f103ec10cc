#pragma once
// Options that the grid carries for its writers. They live on the main window's grid for the
// whole run; nothing stores them.

#include <QChar>
#include <QString>

// Settings of the HTML writer, edited in the "HTML Settings" dialog.
struct THTMLSettings {
    int BorderSize = 1;
    int CellSpacing = 0;
    int CellPadding = 2;
    int Width = 100;          // table width in percent
    QString Title;            // the document's <title>
    QString PrefixText;       // HTML placed before the table
    QString SuffixText;       // HTML placed after the table
    bool ExportColors = true; // write the type cells' colours, bold and column alignment
    bool operator==(const THTMLSettings&) const = default;
};

struct TGridExportOptions {
    bool SaveFixedCells = true;
    bool SaveFixedRows = false;
    bool SaveFixedCols = false;
    bool SaveHiddenCells = false;
    QChar Delimiter = QChar(0); // null: none chosen, the CSV writer uses a comma
    bool QuoteEmptyCells = true;
    bool AlwaysQuotes = false;
    bool CSVTrimSpaces = true;
    QString XMLEncoding = QStringLiteral("ISO-8859-1");
    THTMLSettings HTMLSettings;
};
