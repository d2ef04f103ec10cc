/*
 * Runs one export. It checks that there is a grid, picks the format from the file name, and checks
 * the sheet's size and name before any file exists. It then has the BIFF8 or XLSX writer fill a
 * ReplacingFile's temporary file, which is renamed into place only after the writer returned. The
 * count of cut cells is stored only once the commit has succeeded.
 */
#include "platform/excel/GridExcelExport.h"

#include "platform/base/Errors.h"
#include "platform/base/Regional.h"
#include "platform/base/ReplacingFile.h"
#include "platform/excel/Biff8Writer.h"
#include "platform/excel/ExcelFormat.h"
#include "platform/excel/ExcelSource.h"
#include "platform/excel/XlsxWriter.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// Deleter so that the stream is still closed when WriteXlsWorkbook throws.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int writeXls(const ExcelSource& source, ReplacingFile& target, const QString& sheetName,
             const QString& dateFormat, const ExcelProgress& progress) {
    std::unique_ptr<std::FILE, FileClose> file(target.openStream());
    const int cut =
        WriteXlsWorkbook(source, file.get(), target.fileName(), sheetName, dateFormat, progress);
    // fflush and ferror catch buffered writes that failed unnoticed; errno gives the system's
    // reason.
    if (std::fflush(file.get()) != 0 || std::ferror(file.get()))
        throw EWriteError(target.fileName(), ReplacingFile::Reason(errno));
    // The pointer is released before fclose so the unique_ptr does not close the stream a second
    // time. A failure of fclose itself also counts as a write error.
    if (std::fclose(file.release()) != 0)
        throw EWriteError(target.fileName(), ReplacingFile::Reason(errno));
    return cut;
}

} // namespace

void TAdvGridExcelExport::ExportGridToWorkbookFile(const QString& fileName,
                                                   const QString& sheetName) {
    // Reset first, so an export that throws reports no cut cells.
    m_cutCells = 0;
    if (!AdvStringGrid)
        throw EVantreelError(QStringLiteral("There is no grid to export."));
    const WorkbookFormat format = WorkbookFormatFor(fileName);
    const ExcelSource source(*AdvStringGrid, LocationOptions.GridStartRow,
                             LocationOptions.GridStartCol);
    // Everything that can be checked beforehand is, so that a refusal leaves no trace.
    CheckSheetFits(format, source.rowCount(), source.colCount());
    CheckSheetName(sheetName);
    const QString dateFormat = ExcelDateFormat(Regional::Instance().ShortDateFormat());

    ReplacingFile target(fileName);
    const int cut = format == WorkbookFormat::Xls
                        ? writeXls(source, target, sheetName, dateFormat, OnProgress)
                        : WriteXlsxWorkbook(source, target.tempName(), fileName, sheetName,
                                            dateFormat, OnProgress);
    // Reached only when the writer returned. Any exception before this leaves the ReplacingFile
    // destructor to remove the temporary file.
    target.commit();
    m_cutCells = cut;
}
