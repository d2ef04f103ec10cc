#include "platform/excel/Biff8Writer.h"

#include "platform/base/Errors.h"
#include "platform/excel/Biff8Sst.h"
#include "platform/excel/Biff8Styles.h"
#include "platform/excel/ExcelText.h"
#include "platform/excel/OleStreamFile.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kNoString = std::numeric_limits<std::uint32_t>::max();
// Bytes of sheet records gathered before they are handed to the compound file.
constexpr std::size_t kFlushSize = 1 << 16;

void writeBof(BiffBuffer& out, std::uint16_t type) {
    out.begin(BiffId::BOF);
    out.u16(0x0600); // BIFF8
    out.u16(type);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);      // file history
    out.u32(0x0006); // lowest version that reads the file
    out.end();
}

void writeEof(BiffBuffer& out) {
    out.begin(BiffId::EOF_);
    out.end();
}

// What pass one found in a cell: its XF (0: nothing to write) and its string.
struct CellPlan {
    std::vector<std::uint16_t> xf;
    std::vector<std::uint32_t> sst;
    int cut = 0; // texts cut to what a cell holds
};

void collect(const ExcelSource& source, Biff8Styles& styles, Biff8Sst& sst, CellPlan& plan,
             const ExcelProgress& progress) {
    const int rows = source.rowCount();
    const int cols = source.colCount();
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    plan.xf.assign(cells, 0);
    plan.sst.assign(cells, kNoString);
    ExcelCell cell;
    std::u16string clean;
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r) {
        const int realRow = source.gridRow(r);
        for (int c = 0; c < cols; ++c, ++i) {
            source.cell(c, realRow, cell);
            if (cell.kind == ExcelCell::Kind::Empty)
                continue;
            plan.xf[i] = styles.xfFor(cell.style);
            if (cell.kind != ExcelCell::Kind::Text)
                continue;
            if (IsCleanExcelText(cell.text)) {
                plan.sst[i] = sst.add(cell.text);
            } else {
                if (ExcelCellLength(cell.text) < cell.text.size())
                    ++plan.cut;
                CleanExcelText(cell.text, clean);
                plan.sst[i] =
                    sst.add(QStringView(clean.data(), static_cast<qsizetype>(clean.size())));
            }
        }
        if (progress && (r + 1) % ExcelProgressStep == 0)
            progress(r + 1, rows);
    }
}

void writeGlobals(BiffBuffer& out, const Biff8Styles& styles, const Biff8Sst& sst,
                  const QString& sheetName) {
    writeBof(out, 0x0005);

    out.begin(BiffId::CODEPAGE);
    out.u16(1200); // UTF-16
    out.end();

    out.begin(BiffId::WINDOW1);
    out.u16(0);      // left
    out.u16(0);      // top
    out.u16(0x3A5C); // width
    out.u16(0x2328); // height
    out.u16(0x0038); // scroll bars and sheet tabs shown
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected tabs
    out.u16(600);    // tab bar width ratio
    out.end();

    out.begin(BiffId::DATEMODE);
    out.u16(0); // day zero is 30 December 1899
    out.end();

    styles.write(out);

    const bool wide = std::any_of(sheetName.begin(), sheetName.end(),
                                  [](QChar c) { return c.unicode() >= 0x100; });
    out.begin(BiffId::BOUNDSHEET);
    const std::uint64_t sheetPosAt = out.position();
    out.u32(0); // filled in below
    out.u8(0);  // visible
    out.u8(0);  // worksheet
    out.u8(static_cast<std::uint8_t>(sheetName.size()));
    out.u8(wide ? 1 : 0);
    for (QChar c : sheetName) {
        if (wide)
            out.u16(c.unicode());
        else
            out.u8(static_cast<std::uint8_t>(c.unicode()));
    }
    out.end();

    sst.write(out);
    writeEof(out);

    // Stream offsets are 32-bit fields.
    if (out.position() > std::numeric_limits<std::int32_t>::max())
        throw EVantreelError(QStringLiteral("The grid holds more text than an XLS workbook can "
                                            "take. Save it as an XLSX workbook instead."));
    out.patchU32(sheetPosAt, static_cast<std::uint32_t>(out.position()));
}

void writeCell(BiffBuffer& out, std::uint16_t row, std::uint16_t col, std::uint16_t xf,
               std::uint32_t sstIndex, const ExcelCell& cell) {
    if (sstIndex != kNoString) {
        out.begin(BiffId::LABELSST);
        out.u16(row);
        out.u16(col);
        out.u16(xf);
        out.u32(sstIndex);
        out.end();
        return;
    }
    const double v = cell.number;
    // Whole integers in 30 bits fit the short RK form; dates and times stay full numbers.
    if (cell.style.number == ExcelNumber::Integer && v == std::trunc(v) && v >= -(1 << 29) &&
        v < (1 << 29)) {
        out.begin(BiffId::RK);
        out.u16(row);
        out.u16(col);
        out.u16(xf);
        out.u32((static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) << 2) | 0x02);
        out.end();
        return;
    }
    out.begin(BiffId::NUMBER);
    out.u16(row);
    out.u16(col);
    out.u16(xf);
    out.f64(v);
    out.end();
}

void writeSheet(BiffBuffer& out, const ExcelSource& source, const CellPlan& plan,
                const BiffBuffer::Sink& sink) {
    const int rows = source.rowCount();
    const int cols = source.colCount();
    writeBof(out, 0x0010);

    out.begin(BiffId::DIMENSIONS);
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(rows)); // last row + 1
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(cols)); // last column + 1
    out.u16(0);
    out.end();

    ExcelCell cell;
    std::size_t i = 0;
    for (int r = 0; r < rows; ++r) {
        const int realRow = source.gridRow(r);
        for (int c = 0; c < cols; ++c, ++i) {
            if (plan.xf[i] == 0)
                continue;
            if (plan.sst[i] == kNoString)
                source.content(c, realRow, cell);
            writeCell(out, static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c), plan.xf[i],
                      plan.sst[i], cell);
        }
        if (out.buffered() >= kFlushSize)
            out.flush(sink);
    }

    out.begin(BiffId::WINDOW2);
    out.u16(0x06B6); // grid lines, headers, zeros, outline symbols; sheet selected and shown
    out.u16(0);      // top row
    out.u16(0);      // left column
    out.u16(0x40);   // grid line colour: automatic
    out.u16(0);
    out.u16(0); // zoom in page break preview: default
    out.u16(0); // zoom in normal view: default
    out.u32(0);
    out.end();
    writeEof(out);
    out.flush(sink);
}

} // namespace

int WriteXlsWorkbook(const ExcelSource& source, std::FILE* file, const QString& displayName,
                     const QString& sheetName, const QString& dateFormat,
                     const ExcelProgress& progress) {
    Biff8Styles styles(dateFormat);
    Biff8Sst sst;
    CellPlan plan;
    collect(source, styles, sst, plan, progress);

    OleStreamFile ole(file, "Workbook", displayName);
    const BiffBuffer::Sink sink = [&ole](const std::uint8_t* data, std::size_t size) {
        ole.write(data, size);
    };
    BiffBuffer out;
    writeGlobals(out, styles, sst, sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName);
    out.flush(sink);
    writeSheet(out, source, plan, sink);
    ole.close();
    if (progress)
        progress(source.rowCount(), source.rowCount());
    return plan.cut;
}
