/*
 * Writes the grid as an XLSX workbook through libxlsxwriter in constant-memory mode, which streams
 * rows in order through a temporary file. Cell styles map to cached formats, texts pass through
 * ExcelXlsxText, and numbers are written as numbers. Standard error is captured while the workbook
 * is created and closed. The library does not check its temporary writes, so after close the size
 * of the worksheet part in the zip is compared with the size of the row file. A shortfall is
 * reported as a full temporary folder.
 */
#include "platform/excel/XlsxWriter.h"

#include "platform/base/Errors.h"
#include "platform/base/ReplacingFile.h"
#include "platform/excel/ExcelFormat.h"
#include "platform/excel/ExcelText.h"
#include "platform/excel/StderrCapture.h"
#include "platform/excel/ZipDirectory.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

struct WorkbookFree {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Swaps the lowest and third bytes and drops the top one, so 0x00123456 becomes 0x563412.
lxw_color_t toLxw(TColor c) {
    const auto u = static_cast<std::uint32_t>(c);
    const lxw_color_t rgb = ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
    // libxlsxwriter reads 0 as "no colour".
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

// Caches one lxw_format per distinct style key. The formats belong to the workbook and are freed
// with it.
class XlsxFormats {
public:
    XlsxFormats(lxw_workbook* wb, std::string dateFormat)
        : m_wb(wb), m_dateFormat(std::move(dateFormat)) {}

    lxw_format* get(const ExcelStyle& style) {
        const std::uint64_t key = style.key();
        // Neighbouring cells often share a style, so the last key is checked before the hash map.
        if (key == m_lastKey)
            return m_last;
        auto it = m_formats.find(key);
        if (it == m_formats.end())
            it = m_formats.emplace(key, make(style)).first;
        m_lastKey = key;
        m_last = it->second;
        return m_last;
    }

private:
    lxw_format* make(const ExcelStyle& style) {
        lxw_format* f = workbook_add_format(m_wb);
        // A null result from the library is treated as lack of memory.
        if (!f)
            throw std::bad_alloc();
        // Any alignment other than right or centre gives left.
        switch (style.align) {
        case taRightJustify:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case taCenter:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        default:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        }
        if (style.bold)
            format_set_bold(f);
        if (style.hasFont)
            format_set_font_color(f, toLxw(style.font));
        if (style.hasFill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, toLxw(style.fill));
        }
        switch (style.number) {
        case ExcelNumber::Date:
            format_set_num_format(f, m_dateFormat.c_str());
            break;
        case ExcelNumber::Time:
            format_set_num_format(f, ExcelTimeFormat);
            break;
        case ExcelNumber::Integer:
            format_set_num_format_index(f, 1); // "0"
            break;
        case ExcelNumber::General:
            break;
        }
        return f;
    }

    lxw_workbook* m_wb;
    std::string m_dateFormat;
    std::unordered_map<std::uint64_t, lxw_format*> m_formats;
    // All ones as the starting key, so the first call goes to the map.
    std::uint64_t m_lastKey = ~std::uint64_t(0);
    lxw_format* m_last = nullptr;
};

QString lxwError(lxw_error err) {
    return QString::fromUtf8(lxw_strerror(err));
}

// A temporary file of the library that could not be written in full: the system's reason when
// it is known, as for any other file.
QString tempFolderTrouble(int err, const QByteArray& tempDir) {
    // A nonzero errno gives the system's reason. Zero means no reason is known, and the folder is
    // taken to be full.
    if (err)
        return ReplacingFile::Reason(err);
    return QStringLiteral("The temporary folder %1 ran out of room.")
        .arg(QFile::decodeName(tempDir));
}

} // namespace

int WriteXlsxWorkbook(const ExcelSource& source, const QString& path, const QString& displayName,
                      const QString& sheetName, const QString& dateFormat,
                      const ExcelProgress& progress) {
    // The library's temporary files go where ours go ($TMPDIR honoured).
    const QByteArray tempDir = QFile::encodeName(ReplacingFile::TempFolder());
    // Zero-initialised, so fields not set here keep the library's defaults.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library keeps this pointer. tempDir lives until the function returns, which is past
    // workbook_close.
    options.tmpdir = const_cast<char*>(tempDir.constData());
    const QByteArray fileBytes = QFile::encodeName(path);
    const QByteArray sheetBytes = sheetName.toUtf8();
    WorkbookPtr wb;
    lxw_worksheet* ws = nullptr;
    {
        // Scoped so that standard error is given back right after creation; the failures below are
        // reported through our own messages.
        StderrCapture quiet;
        wb.reset(workbook_new_opt(fileBytes.constData(), &options));
        if (wb)
            ws = workbook_add_worksheet(wb.get(),
                                        sheetName.isEmpty() ? nullptr : sheetBytes.constData());
    }
    if (!wb)
        throw EWriteError(displayName, QStringLiteral("The workbook could not be created."));
    if (!ws)
        throw EWriteError(displayName,
                          QStringLiteral("The worksheet could not be created (no room for "
                                         "temporary files?)."));

    XlsxFormats formats(wb.get(), dateFormat.toStdString());
    const int rows = source.rowCount();
    const int cols = source.colCount();
    int cut = 0;
    ExcelCell cell;
    std::string text;
    // Rows go strictly in ascending order, as constant-memory mode requires; a row cannot be
    // revisited once the next one has started.
    for (int r = 0; r < rows; ++r) {
        const int realRow = source.gridRow(r);
        const auto row = static_cast<lxw_row_t>(r);
        for (int c = 0; c < cols; ++c) {
            source.cell(c, realRow, cell);
            lxw_error err = LXW_NO_ERROR;
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.kind == ExcelCell::Kind::Number) {
                err = worksheet_write_number(ws, row, col, cell.number, formats.get(cell.style));
            } else if (cell.kind == ExcelCell::Kind::Text) {
                // Strings always as strings: a text such as "=1+1" must not become a formula.
                if (!ExcelXlsxText(cell.text, text))
                    ++cut;
                // An empty text writes no cell at all, leaving it blank.
                if (!text.empty())
                    err =
                        worksheet_write_string(ws, row, col, text.c_str(), formats.get(cell.style));
            }
            // Any failed write ends the export at once with the library's message.
            if (err != LXW_NO_ERROR)
                throw EWriteError(displayName, lxwError(err));
        }
        // Progress is reported every ExcelProgressStep rows, and once more after closing.
        if (progress && (r + 1) % ExcelProgressStep == 0)
            progress(r + 1, rows);
    }

    // libxlsxwriter does not check its writes to its temporary files: a full temporary folder
    // would give a workbook cut short, and success. The file of rows is checked here, the
    // worksheet assembled from it in the finished workbook.
    std::FILE* rowFile = ws->optimize_tmpfile;
    // Cleared so that tempFolderTrouble can tell a system reason from none.
    errno = 0;
    if (rowFile && (std::fflush(rowFile) != 0 || std::ferror(rowFile)))
        throw EWriteError(displayName, tempFolderTrouble(errno, tempDir));
    // The bytes of row XML written so far, the lower bound for the worksheet part.
    const qint64 rowBytes = rowFile ? std::ftell(rowFile) : 0;

    // workbook_close frees the workbook whatever the outcome.
    StderrCapture quiet;
    // release() hands the pointer over, so the unique_ptr does not free it again.
    const lxw_error err = workbook_close(wb.release());
    const QString systemReason = quiet.finish();
    if (err != LXW_NO_ERROR)
        throw EWriteError(displayName, systemReason.isEmpty() ? lxwError(err) : systemReason);
    // The worksheet holds the rows and at least "</sheetData></worksheet>".
    if (ZipMemberSize(path, "xl/worksheets/sheet1.xml") < rowBytes + 24)
        throw EWriteError(displayName, tempFolderTrouble(0, tempDir));
    if (progress)
        progress(rows, rows);
    // cut counts the text cells for which ExcelXlsxText returned false.
    return cut;
}
