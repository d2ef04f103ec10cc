#pragma once
// The grid's writers: CSV, plain text, fixed-width text, HTML and XML. They write the columns
// that are not hidden (all with Options.SaveHiddenCells) of the rows the filter leaves visible,
// the title row included when Options.SaveFixedCells or Options.SaveFixedRows is set. They
// stream to the file and raise EWriteError when it cannot be created or written.

#include "platform/grid/StringGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Called now and then while a writer runs: rows written so far and rows in all.
using WriterProgress = std::function<void(int done, int total)>;

void SaveToCSV(const StringGrid& grid, const QString& fileName, bool append,
               const WriterProgress& progress = {});
void SaveToASCII(const StringGrid& grid, const QString& fileName, bool append,
                 const WriterProgress& progress = {});
// positions: the start of each exported column's field, in characters from the start of the
// line (a surrogate pair is one character). A start that is negative or before the previous
// one raises EVantreelError naming the column and the value, before the file is touched.
void SaveToFixed(const StringGrid& grid, const QString& fileName, const QList<qint64>& positions,
                 const WriterProgress& progress = {});
// The start positions typed for the exported columns named by titles: each a whole number, none
// negative, none smaller than the one before it. The first one that is not raises
// EVantreelError naming the column and the text.
QList<qint64> FixedPositionsFromText(const QStringList& titles, const QStringList& texts);
void SaveToHTML(const StringGrid& grid, const QString& fileName, bool append,
                const WriterProgress& progress = {});
void SaveToXML(const StringGrid& grid, const QString& fileName, const QString& listDescr,
               const QString& recordDescr, const QStringList& fieldDescr, bool exportEmptyCells,
               const WriterProgress& progress = {});
