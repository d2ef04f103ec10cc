/*
 * Tests the grid's workbook export end to end. Each test fills a StringGrid the way the report
 * window does, exports it through TAdvGridExcelExport to an .xls or .xlsx path, and reads the
 * result back with ReadWorkbook to compare contents, looks, sheet limits and file-system
 * behaviour. init resets the regional date and time formats and creates a fresh temporary folder,
 * so every run starts in an empty folder and entriesOf checks can require that only the expected
 * names remain. exportGrid and exportQuietly turn a thrown EVantreelError into its message;
 * exportQuietly also records stderr and the cut-cell count. Tests that need dropped privileges or
 * a file-size cap skip when that cannot be arranged.
 */
#include "shared/support_files.h"
#include "shared/support_filesystem.h"
#include "support_readback.h"

#include "platform/base/Errors.h"
#include "platform/base/Regional.h"
#include "platform/excel/ExcelFormat.h"
#include "platform/excel/GridExcelExport.h"
#include "platform/excel/ZipDirectory.h"
#include "platform/grid/StringGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

using vt_test::entriesOf;
using vt_test::inodeOf;
using vt_test::TempDirOverride;
using vt_test::writeFile;

// Colours as the main window holds them (0x00BBGGRR), with the RGB a reader must report.
struct TypeColour {
    QChar letter;
    TColor font;
    TColor brush;
    const char* fontRgb;
    const char* brushRgb;
};
// Worked example for S: the font 0x00006400 splits into BB=00, GG=64, RR=00, so the reader must
// report "006400". The brush 0x00D0F0E0 gives BB=D0, GG=F0, RR=E0 and hence "E0F0D0". The A entry
// covers both extremes, a white font on black.
const TypeColour kColours[] = {
    {u'S', 0x00006400, 0x00D0F0E0, "006400", "E0F0D0"},
    {u'I', 0x00800000, 0x00FFF0E0, "000080", "E0F0FF"},
    {u'W', 0x00004080, 0x00C0FFFF, "804000", "FFFFC0"},
    {u'E', 0x000000FF, 0x00CCE5FF, "FF0000", "FFE5CC"},
    {u'A', 0x00FFFFFF, 0x00000000, "FFFFFF", "000000"},
};

// Matches the first character after trimming, case-sensitively. So " W" gets the W colours, "w"
// gets none, "Error" gets the E colours and an empty or all-blank text gets nullptr.
const TypeColour* colourOf(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return nullptr;
    for (const TypeColour& c : kColours) {
        if (t.front() == c.letter)
            return &c;
    }
    return nullptr;
}

// Serves both the grid's alignment callback and the looks test's expectation, so any change here
// moves both sides together.
TAlignment alignmentOf(int col) {
    switch (col) {
    case colLogNumber:
    case colMs:
        return taRightJustify;
    case colDate:
    case colTime:
    case colType:
        return taCenter;
    default:
        return taLeftJustify;
    }
}

// The paint callbacks of the main window: only the type column is coloured, by its first
// non-blank letter; alignment by column.
void attachLooks(StringGrid& grid) {
    // The lambda is stored in the grid and holds it by reference, so it is valid only while that
    // grid lives. Note that CellView takes the column first, unlike the callback's row-first
    // arguments.
    grid.OnGetCellColor = [&grid](int row, int col, TCellLook& look) {
        if (col != colType)
            return;
        if (const TypeColour* c = colourOf(grid.CellView(col, row))) {
            look.HasBrush = true;
            look.Brush = c->brush;
            look.HasFont = true;
            look.Font = c->font;
            look.Bold = true;
        }
    };
    // Applies to every cell, title row included, so the title cells are aligned by column too.
    grid.OnGetAlignment = [](int, int col, TAlignment& align) { align = alignmentOf(col); };
}

// Indexed by the column constants, so its order must follow them; a title is written for every
// column, the hidden one included.
const QString kTitles[ColumnCount] = {
    QStringLiteral("Log"),  QStringLiteral("External ID"), QStringLiteral("Object"),
    QStringLiteral("Sub"),  QStringLiteral("Date"),        QStringLiteral("Time"),
    QStringLiteral("User"), QStringLiteral("Ms"),          QStringLiteral("T"),
    QStringLiteral("Text"), QStringLiteral("Message ID"),  QStringLiteral("No."),
};

struct Row {
    QString type;
    QString text;     // as put into the grid
    QString expected; // as a reader must see it
    // Written with SetInts, so the reader must see a number cell, not text.
    int ms;
};

// A high surrogate followed by 'y', then a low surrogate at the end; neither forms a pair.
// replacedSurrogates is what the reader must get back, with each one replaced by U+FFFD.
QString loneSurrogates() {
    QString s = QStringLiteral("x");
    s += QChar(0xD800);
    s += QStringLiteral("y");
    s += QChar(0xDC00);
    return s;
}

QString replacedSurrogates() {
    return QStringLiteral("x") + QChar(0xFFFD) + QStringLiteral("y") + QChar(0xFFFD);
}

// Control characters, tab, CR, LF and DEL. The rows that use this text expect it back unchanged.
const QString kControls = QStringLiteral("ctl\x01\x1f|tab\t|cr\r|lf\n|del\x7f|end");

// Real rows 1..9 of the report grid; row 3 is filtered away.
QList<Row> reportRows() {
    // The nine rows cover several cases. A formula-like text must stay a string, and escape-like
    // text in both cases stays literal. A lower-case type letter gets no colour, and an empty type
    // gives an empty cell. 1,000,000,000 ms tests a large number, and the text with < & and quotes
    // tests XML escaping. An empty text yields a null cell. The third entry has an empty expected
    // value because it is filtered away.
    return {
        {QStringLiteral("E"), QStringLiteral("Error text"), QStringLiteral("Error text"), 10},
        {QStringLiteral("S"), QStringLiteral("=1+1"), QStringLiteral("=1+1"), -5},
        {QStringLiteral("W"), QStringLiteral("filtered away"), QString(), 30},
        {QStringLiteral(" W"), QStringLiteral("_x0041_ and _X004a_"),
         QStringLiteral("_x0041_ and _X004a_"), 40},
        {QStringLiteral("w"), kControls, kControls, 50},
        {QString(), loneSurrogates(), replacedSurrogates(), 60},
        {QStringLiteral("I"), QStringLiteral("emoji \U0001F600 日本語"),
         QStringLiteral("emoji \U0001F600 日本語"), 1000000000},
        {QStringLiteral("A"), QStringLiteral("Zoë <&> \"q\""), QStringLiteral("Zoë <&> \"q\""), 80},
        {QStringLiteral("Error"), QString(), QString(), 90},
    };
}

// Grid row 3 is the third entry of reportRows, the one expected to be absent from the sheet.
constexpr int kFilteredRow = 3;
constexpr double kDate = 45356; // 5 March 2024
// 12:34:56 as a fraction of a day: 43,200 + 2,040 + 56 = 45,296 seconds, divided by 86,400, gives
// about 0.52426.
const double kTime = (12 * 3600 + 34 * 60 + 56) / 86400.0;

void fillReport(StringGrid& grid) {
    const QList<Row> rows = reportRows();
    // Nine data rows plus the title row make ten grid rows; row 0 is the fixed title row.
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    grid.SetFixedRows(1);
    for (int c = 0; c < ColumnCount; ++c)
        grid.SetCells(c, 0, kTitles[c]);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        grid.SetCells(colLogNumber, r, QString::number(r));
        grid.SetCells(colExternalID, r, QStringLiteral("hidden %1").arg(r));
        grid.SetCells(colObject, r, QStringLiteral("OBJ"));
        grid.SetCells(colSubobject, r, QStringLiteral("SUB"));
        // Odd rows get the following day, so contents expects 2024-03-06 for odd grid rows and
        // 2024-03-05 for even ones.
        grid.SetDates(colDate, r, kDate + (r % 2));
        grid.SetTimes(colTime, r, kTime);
        grid.SetCells(colUser, r, QStringLiteral("USER%1").arg(r));
        grid.SetInts(colMs, r, rows[i].ms);
        grid.SetCells(colType, r, rows[i].type);
        grid.SetCells(colMessageText, r, rows[i].text);
        grid.SetCells(colMessageID, r, QStringLiteral("ID"));
        grid.SetCells(colMessageNo, r, QStringLiteral("00%1").arg(r));
    }
    // The exporter must leave this column out, which shifts every later sheet column left by one
    // (see sheetCol).
    grid.HideColumn(colExternalID);
    std::vector<int> visible;
    for (int r = 1; r <= rows.size(); ++r) {
        if (r != kFilteredRow)
            visible.push_back(r);
    }
    // Keeps rows 1, 2 and 4 to 9. The sheet then holds the title plus eight rows, nine in all,
    // which equals reportRows().size().
    grid.SetRowFilter(visible);
    attachLooks(grid);
}

// Sheet column of a grid column while the external ID is hidden.
int sheetCol(int gridCol) {
    // Columns before the hidden one keep their index, and every later one moves left by one. It
    // must not be called for colExternalID itself, which has no sheet column.
    return gridCol < colExternalID ? gridCol : gridCol - 1;
}

// Returns an empty string on success, or the message of an EVantreelError; other exceptions
// propagate. An empty sheet name leaves the exporter's default, which contents expects to be
// "Sheet1".
QString exportGrid(const StringGrid& grid, const QString& path, const QString& sheet = {}) {
    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    try {
        exporter.ExportGridToWorkbookFile(path, sheet);
    } catch (const EVantreelError& e) {
        return e.message();
    }
    return {};
}

// A one-column grid without title row holding texts, one a row.
void fillColumn(StringGrid& grid, const QStringList& texts) {
    // With no fixed row, text i lands in grid row i and so in sheet row i.
    grid.SetRowCount(static_cast<int>(texts.size()));
    for (int r = 0; r < texts.size(); ++r)
        grid.SetCells(0, r, texts[r]);
}

// The message every format gives for a file it cannot write.
QString writeError(const QString& file, int err) {
    // Tests compare the whole message exactly, so both format writers must produce precisely this
    // text. The strerror text is decoded as local 8-bit.
    return QStringLiteral("Unable to write to %1. %2")
        .arg(file, QString::fromLocal8Bit(std::strerror(err)));
}

// An export as the user starts it, with what it reported and what it printed.
struct Outcome {
    QString error;
    // Stays -1 when the export throws, because CutCells is read only after a successful export.
    int cutCells = -1;
    QByteArray printed;
};

Outcome exportQuietly(const StringGrid& grid, const QString& path) {
    Outcome out;
    // The exporter is created and destroyed inside the lambda, so anything it prints, even while
    // being destroyed, lands in printed.
    out.printed = vt_test::CaptureStderr([&] {
        TAdvGridExcelExport exporter;
        exporter.AdvStringGrid = &grid;
        try {
            exporter.ExportGridToWorkbookFile(path, QString());
            out.cutCells = exporter.CutCells();
        } catch (const EVantreelError& e) {
            out.error = e.message();
        }
    });
    return out;
}

} // namespace

// Each private slot with a matching _data slot runs once per data row; init runs before each of
// those runs.
class TestExcel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void formatFollowsExtension_data();
    void formatFollowsExtension();
    void contents_data();
    void contents();
    void looks_data();
    void looks();
    void dateFormatFollowsRegion_data();
    void dateFormatFollowsRegion();
    void excelDateFormat_data();
    void excelDateFormat();
    void startRowAndColumn_data();
    void startRowAndColumn();
    void sheetName_data();
    void sheetName();
    void longTexts_data();
    void longTexts();
    void sharedStringsAcrossRecords_data();
    void sharedStringsAcrossRecords();
    void sheetLimits_data();
    void sheetLimits();
    void xlsRowLimit();
    void unwritablePath_data();
    void unwritablePath();
    void earlyDatesAsTheGridShowsThem_data();
    void earlyDatesAsTheGridShowsThem();
    void cutCellsAreCounted_data();
    void cutCellsAreCounted();
    void permissions_data();
    void permissions();
    void symbolicLinks_data();
    void symbolicLinks();
    void failurePartWayLeavesTheOldFile_data();
    void failurePartWayLeavesTheOldFile();
    void zipMemberSize();
    void replacesExistingFile_data();
    void replacesExistingFile();
    void progress_data();
    void progress();
    void filterChangedWhileWriting_data();
    void filterChangedWhileWriting();

private:
    // An optional, so that init can emplace a new folder for each run; the previous folder is
    // destroyed with it.
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestExcel::initTestCase() {
    // Qt's test mode points the standard locations away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // Every read-back depends on this interpreter; if it is missing, initTestCase fails and no
    // test function runs.
    QVERIFY(QFile::exists(QStringLiteral("/usr/bin/python3")));
}

void TestExcel::init() {
    // Set again before every run because dateFormatFollowsRegion changes it; looks relies on
    // dd.MM.yyyy turning into "dd.mm.yyyy".
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestExcel::formatFollowsExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    const QByteArray ole("\xD0\xCF\x11\xE0", 4);
    const QByteArray zip("PK\x03\x04", 4);
    // The suffix is compared case-insensitively and only the last one counts, so a name that does
    // not end in .xls is written as XLSX: "e.csv", "f" and "g.xls.bak" all yield the zip
    // signature.
    QTest::newRow("xls") << "a.xls" << ole;
    QTest::newRow("XLS") << "b.XLS" << ole;
    QTest::newRow("xlsx") << "c.xlsx" << zip;
    QTest::newRow("XlSx") << "d.XlSx" << zip;
    QTest::newRow("other") << "e.csv" << zip;
    QTest::newRow("none") << "f" << zip;
    QTest::newRow("xls inside") << "g.xls.bak" << zip;
}

void TestExcel::formatFollowsExtension() {
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    StringGrid grid;
    fillReport(grid);
    QCOMPARE(exportGrid(grid, path(name)), QString());
    QCOMPARE(FileMagic(path(name)), magic);
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.text(0, 0), QStringLiteral("Log"));
    // Nothing but the workbook is left in the folder.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{name});
}

void TestExcel::contents_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("xls") << "report.xls";
    QTest::newRow("xlsx") << "report.xlsx";
}

void TestExcel::contents() {
    QFETCH(QString, name);
    StringGrid grid;
    fillReport(grid);
    QCOMPARE(exportGrid(grid, path(name)), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));

    QCOMPARE(book.sheet, QStringLiteral("Sheet1"));
    const QList<Row> rows = reportRows();
    // Sheet rows: title plus 8 visible data rows = 9 = rows.size().
    QCOMPARE(book.rows, static_cast<int>(rows.size())); // title row in, filtered row out
    QCOMPARE(book.cols, ColumnCount - 1);               // hidden column out

    for (int c = 0; c < ColumnCount; ++c) {
        if (c == colExternalID)
            continue;
        // Title cells must be text cells.
        QCOMPARE(book.cell(0, sheetCol(c)).value("t").toString(), QStringLiteral("s"));
        QCOMPARE(book.text(0, sheetCol(c)), kTitles[c]);
    }

    int sheetRow = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        if (r == kFilteredRow)
            continue;
        const Row& row = rows[i];
        const QByteArray where = QByteArray("grid row ") + QByteArray::number(r);
        // The log number is written with SetCells, so it comes back as text, not as a number.
        QCOMPARE(book.text(sheetRow, sheetCol(colLogNumber)), QString::number(r));
        QCOMPARE(book.text(sheetRow, sheetCol(colUser)), QStringLiteral("USER%1").arg(r));

        const QJsonObject date = book.cell(sheetRow, sheetCol(colDate));
        QCOMPARE(date.value("t").toString(), QStringLiteral("date"));
        // kDate + r % 2 puts odd grid rows one day later, for example grid row 1 on 6 March and
        // grid row 2 on 5 March.
        QCOMPARE(date.value("v").toString(), r % 2 ? QStringLiteral("2024-03-06T00:00:00")
                                                   : QStringLiteral("2024-03-05T00:00:00"));
        const QJsonObject time = book.cell(sheetRow, sheetCol(colTime));
        QCOMPARE(time.value("t").toString(), QStringLiteral("time"));
        QCOMPARE(time.value("v").toString(), QStringLiteral("12:34:56"));
        const QJsonObject ms = book.cell(sheetRow, sheetCol(colMs));
        QCOMPARE(ms.value("t").toString(), QStringLiteral("n"));
        QCOMPARE(ms.value("v").toDouble(), double(row.ms));

        const QJsonValue type = book.value(sheetRow, sheetCol(colType));
        // Grid row 6 has an empty type, so its cell is null and value() is undefined.
        if (row.type.isEmpty())
            QVERIFY2(type.isUndefined(), where.constData());
        else
            QCOMPARE(type.toString(), row.type);

        const QJsonObject text = book.cell(sheetRow, sheetCol(colMessageText));
        // Only grid row 9 reaches this branch (row 3 is skipped above): an empty text must give an
        // empty cell, so cell() returns an empty object.
        if (row.expected.isEmpty()) {
            QVERIFY2(text.isEmpty(), where.constData());
        } else {
            // Strings stay strings, "=1+1" included.
            QCOMPARE(text.value("t").toString(), QStringLiteral("s"));
            QCOMPARE(text.value("v").toString(), row.expected);
        }
        // Advances only for rows that were exported, so the filtered row leaves no gap.
        ++sheetRow;
    }
}

void TestExcel::looks_data() {
    contents_data();
}

void TestExcel::looks() {
    QFETCH(QString, name);
    StringGrid grid;
    fillReport(grid);
    QCOMPARE(exportGrid(grid, path(name)), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));

    // Never returns "general", so every exported cell must carry an explicit alignment, left
    // included.
    const auto hName = [](TAlignment a) {
        return a == taRightJustify ? QStringLiteral("right")
               : a == taCenter     ? QStringLiteral("center")
                                   : QStringLiteral("left");
    };
    for (int sheetRow = 0; sheetRow < book.rows; ++sheetRow) {
        // Maps the displayed row to the grid row: sheet row 0 is the title, and sheet rows 1 to 8
        // map to grid rows 1, 2, 4, 5 and so on, skipping the filtered row.
        const int realRow = grid.RealRowIndex(sheetRow);
        for (int c = 0; c < ColumnCount; ++c) {
            if (c == colExternalID)
                continue;
            const QJsonObject cell = book.cell(sheetRow, sheetCol(c));
            if (cell.isEmpty())
                continue;
            const QByteArray where = QStringLiteral("row %1 col %2").arg(realRow).arg(c).toUtf8();
            QVERIFY2(cell.value("h").toString() == hName(alignmentOf(c)), where.constData());
            const TypeColour* colour =
                c == colType && realRow > 0 ? colourOf(grid.CellView(c, realRow)) : nullptr;
            // Bold exactly for the title row and for coloured type cells. For example, " W" and
            // "Error" are bold, while "w" and the empty type are not.
            QVERIFY2(cell.value("b").toBool() == (realRow == 0 || colour), where.constData());
            if (colour) {
                QVERIFY2(cell.value("fill").toString() == QLatin1String(colour->brushRgb),
                         where.constData());
                QVERIFY2(cell.value("font").toString() == QLatin1String(colour->fontRgb),
                         where.constData());
            } else {
                // Uncoloured cells must carry neither key, so the writer must not put any explicit
                // colour on them.
                QVERIFY2(!cell.contains("fill"), where.constData());
                QVERIFY2(!cell.contains("font"), where.constData());
            }
        }
    }
    // Sheet row 1 is grid row 1. The regional dd.MM.yyyy becomes "dd.mm.yyyy", the time uses
    // "hh:mm:ss" and the integer Ms column uses "0".
    QCOMPARE(book.cell(1, sheetCol(colDate)).value("fmt").toString(), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(book.cell(1, sheetCol(colTime)).value("fmt").toString(), QStringLiteral("hh:mm:ss"));
    QCOMPARE(book.cell(1, sheetCol(colMs)).value("fmt").toString(), QStringLiteral("0"));
}

void TestExcel::dateFormatFollowsRegion_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("iso");
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("d.") + QLatin1String(ext);
        QTest::addRow("%s US", ext) << file << "M/d/yyyy"
                                    << "m/d/yyyy"
                                    << "2024-03-05T00:00:00";
        QTest::addRow("%s ISO", ext) << file << "yyyy-MM-dd"
                                     << "yyyy-mm-dd"
                                     << "2024-03-05T00:00:00";
        // A pattern with literal text and a full month name falls back to the default
        // "dd.mm.yyyy", while the stored date is still the same day.
        QTest::addRow("%s quoted", ext) << file << "d 'de' MMMM 'de' yyyy"
                                        << "dd.mm.yyyy"
                                        << "2024-03-05T00:00:00";
    }
}

void TestExcel::dateFormatFollowsRegion() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(QString, format);
    QFETCH(QString, iso);
    // Takes effect for this run only, since init resets it before the next one.
    Regional::Instance().SetShortDateFormat(pattern);
    StringGrid grid(1);
    grid.SetDates(0, 0, kDate);
    QCOMPARE(exportGrid(grid, path(name)), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.cell(0, 0).value("t").toString(), QStringLiteral("date"));
    QCOMPARE(book.cell(0, 0).value("v").toString(), iso);
    QCOMPARE(book.cell(0, 0).value("fmt").toString(), format);
}

void TestExcel::excelDateFormat_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("format");
    // Case mapping: the day and year letters stay, and M turns into m. Patterns without a day,
    // with only a weekday, without a year, or empty fall back to "dd.mm.yyyy". When literal text
    // is present, only the field order counts: month first gives "mm/dd/yyyy" and year first gives
    // "yyyy-mm-dd".
    QTest::newRow("German") << "dd.MM.yyyy"
                            << "dd.mm.yyyy";
    QTest::newRow("US short") << "M/d/yy"
                              << "m/d/yy";
    QTest::newRow("ISO") << "yyyy-MM-dd"
                         << "yyyy-mm-dd";
    QTest::newRow("month name") << "d MMM yyyy"
                                << "d mmm yyyy";
    QTest::newRow("weekday only, no day") << "ddd MM yyyy"
                                          << "dd.mm.yyyy";
    QTest::newRow("literal, month first") << "MM 'of' dd yyyy"
                                          << "mm/dd/yyyy";
    QTest::newRow("literal, year first") << "yyyy'年'M'月'd'日'"
                                         << "yyyy-mm-dd";
    QTest::newRow("no year") << "dd.MM."
                             << "dd.mm.yyyy";
    QTest::newRow("empty") << ""
                           << "dd.mm.yyyy";
}

void TestExcel::excelDateFormat() {
    QFETCH(QString, pattern);
    QFETCH(QString, format);
    QCOMPARE(ExcelDateFormat(pattern), format);
}

void TestExcel::startRowAndColumn_data() {
    contents_data();
}

void TestExcel::startRowAndColumn() {
    QFETCH(QString, name);
    StringGrid grid;
    fillReport(grid);
    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    // Starting at row 1 leaves out the title row, and starting at colObject drops the columns
    // before it. The expected width, ColumnCount - colObject, means the hidden column removes
    // nothing further in this range.
    exporter.LocationOptions.GridStartRow = 1;
    exporter.LocationOptions.GridStartCol = colObject;
    exporter.ExportGridToWorkbookFile(path(name), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // DisplRowCount counts the title row, which is not exported here.
    QCOMPARE(book.rows, grid.DisplRowCount() - 1);
    QCOMPARE(book.cols, ColumnCount - colObject);
    QCOMPARE(book.text(0, 0), QStringLiteral("OBJ"));
    // Sheet row 0 is grid row 1 (USER1) and sheet row 1 is grid row 2 (USER2); column offsets are
    // counted from colObject.
    QCOMPARE(book.text(0, colUser - colObject), QStringLiteral("USER1"));
    QCOMPARE(book.text(1, colUser - colObject), QStringLiteral("USER2"));
    // Without the title row nothing is bold but the coloured type cells.
    QVERIFY(!book.cell(0, 0).value("b").toBool());
}

void TestExcel::sheetName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("valid");
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("s.") + QLatin1String(ext);
        QTest::addRow("%s plain", ext) << file << "Meldungen" << true;
        QTest::addRow("%s wide", ext) << file << "日志 Zoë" << true;
        // 31 characters are accepted and 32 are refused. A slash, square brackets and a leading
        // apostrophe are refused as well.
        QTest::addRow("%s 31", ext) << file << QString(31, u'x') << true;
        QTest::addRow("%s 32", ext) << file << QString(32, u'x') << false;
        QTest::addRow("%s slash", ext) << file << "a/b" << false;
        QTest::addRow("%s bracket", ext) << file << "[a]" << false;
        QTest::addRow("%s apostrophe", ext) << file << "'a" << false;
    }
}

void TestExcel::sheetName() {
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    QFETCH(bool, valid);
    StringGrid grid(1);
    grid.SetCells(0, 0, QStringLiteral("x"));
    const QString error = exportGrid(grid, path(name), sheet);
    if (!valid) {
        // A refused name must appear in the message, and nothing may be written to the folder.
        QVERIFY(error.contains(sheet));
        QVERIFY(entriesOf(m_dir->path()).isEmpty());
        return;
    }
    QCOMPARE(error, QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheet, sheet);
}

void TestExcel::longTexts_data() {
    // The reader must see a prefix of "expected" at least minLength long (XLSX counts the
    // escape of a literal "_xHHHH_" against the cell's limit, so such a text is cut a little
    // sooner there).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("minLength");
    const QString pair = QStringLiteral("\U0001F600");
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("l.") + QLatin1String(ext);
        const auto tag = [ext](const char* what) { return QByteArray(ext) + ' ' + what; };
        const auto add = [&file](const QByteArray& tag, const QString& text,
                                 const QString& expected, int minLength = -1) {
            QTest::newRow(tag.constData())
                << file << text << expected << (minLength < 0 ? int(expected.size()) : minLength);
        };
        // The cell limit is 32,767 UTF-16 units, and longer texts are cut to that length, wide
        // characters included.
        add(tag("40000"), QString(40000, u'a'), QString(32767, u'a'));
        add(tag("40000 wide"), QString(40000, QChar(0x4E2D)), QString(32767, QChar(0x4E2D)));
        add(tag("exactly 32767"), QString(32767, u'b'), QString(32767, u'b'));
        // 32,766 plus the two-unit pair would be 32,768, so the pair is dropped whole rather than
        // split. In the next row 32,765 plus 2 is exactly 32,767, so the pair stays.
        add(tag("pair across the cut"), QString(32766, u'a') + pair + QStringLiteral("zzz"),
            QString(32766, u'a'));
        add(tag("pair before the cut"), QString(32765, u'a') + pair + QStringLiteral("zzz"),
            QString(32765, u'a') + pair);
        add(tag("NUL"), QStringLiteral("a") + QChar(0) + "b", QStringLiteral("a") + QChar(0) + "b");
        add(tag("non-characters"), QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b",
            QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + "b");
        // "_x0041_" is 7 units, so 7 + 32,760 = 32,767. XLS keeps the full text; XLSX may cut it
        // sooner but must keep at least 32,760 units.
        add(tag("escape-like text at the limit"), QStringLiteral("_x0041_") + QString(40000, u'a'),
            QStringLiteral("_x0041_") + QString(32760, u'a'), 32760);
    }
}

void TestExcel::longTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, minLength);
    StringGrid grid(1);
    grid.SetCells(0, 0, text);
    QCOMPARE(exportGrid(grid, path(name)), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    const QString got = book.text(0, 0);
    // Passes for any length between minLength and expected.size(), provided the text is a prefix
    // of expected.
    QVERIFY2(got.size() >= minLength && got.size() <= expected.size(),
             qPrintable(QString::number(got.size())));
    QVERIFY(expected.startsWith(got));
}

void TestExcel::sharedStringsAcrossRecords_data() {
    // An SST record holds 8,224 bytes: 8 of counts, then strings of 3 header bytes and their
    // characters. A first string of 8,213 - k characters leaves k bytes for the next one.
    QTest::addColumn<QStringList>("texts");
    for (int k = 0; k <= 6; ++k) {
        // Example: 8,224 minus 8 bytes of counts minus 3 header bytes leaves 8,213 one-byte
        // characters. k = 0 fills the record exactly, so the next string starts in a continuation
        // record; k = 3 leaves room for a header with no characters.
        const QString first(8213 - k, u'a');
        QTest::addRow("%d bytes left, narrow next", k)
            << QStringList{first, QStringLiteral("bcdefghij"), QStringLiteral("end")};
        QTest::addRow("%d bytes left, wide next", k)
            << QStringList{first, QStringLiteral("日本語のテキスト"), QStringLiteral("end")};
    }
    QTest::newRow("wide string over two records")
        << QStringList{QString(5000, QChar(0x65E5)), QStringLiteral("after")};
    // U+0100 needs two bytes per character, so 65,534 bytes spread over eight records. U+00FF
    // still fits one byte per character, which covers both encodings at full length.
    QTest::newRow("longest wide string over eight records") << QStringList{
        QString(32767, QChar(0x0100)), QString(32767, QChar(0x00FF)), QStringLiteral("after")};
    QStringList many;
    for (int i = 0; i < 700; ++i) {
        // For example, i = 0 gives length 1 and i = 1 gives 38. Every third text repeats one CJK
        // character, 0x4E00 + i; the others repeat a letter.
        const int length = 1 + (i * 37) % 500;
        many << QStringLiteral("%1:").arg(i) +
                    QString(length, i % 3 == 0 ? QChar(0x4E00 + i) : QChar(u'a' + i % 26));
    }
    // 700 texts plus 50 repeats make 750 rows.
    many << many.mid(0, 50); // repeated texts share their entries
    QTest::newRow("many mixed") << many;
}

void TestExcel::sharedStringsAcrossRecords() {
    QFETCH(QStringList, texts);
    StringGrid grid(1);
    fillColumn(grid, texts);
    QCOMPARE(exportGrid(grid, path(QStringLiteral("sst.xls"))), QString());
    const ReadBook book = ReadWorkbook(path(QStringLiteral("sst.xls")));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.rows, static_cast<int>(texts.size()));
    for (int r = 0; r < texts.size(); ++r) {
        if (book.text(r, 0) != texts[r])
            QFAIL(qPrintable(QStringLiteral("row %1 differs").arg(r)));
    }
}

void TestExcel::sheetLimits_data() {
    QTest::addColumn<bool>("xls");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("cols");
    QTest::addColumn<QString>("message"); // empty: fits
    // XLS allows 65,536 rows by 256 columns and XLSX 1,048,576 by 16,384. The messages must quote
    // the limit with thousands separators.
    QTest::newRow("xls full") << true << qint64(65536) << qint64(256) << QString();
    QTest::newRow("xls one row more") << true << qint64(65537) << qint64(12) << "65,536";
    QTest::newRow("xls one column more") << true << qint64(10) << qint64(257) << "256";
    QTest::newRow("xlsx full") << false << qint64(1048576) << qint64(16384) << QString();
    QTest::newRow("xlsx one row more") << false << qint64(1048577) << qint64(12) << "1,048,576";
    QTest::newRow("xlsx one column more") << false << qint64(1) << qint64(16385) << "16,384";
}

void TestExcel::sheetLimits() {
    QFETCH(bool, xls);
    QFETCH(qint64, rows);
    QFETCH(qint64, cols);
    QFETCH(QString, message);
    try {
        // The check must not throw exactly when message is empty.
        CheckSheetFits(xls ? WorkbookFormat::Xls : WorkbookFormat::Xlsx, rows, cols);
        QVERIFY(message.isEmpty());
    } catch (const EVantreelError& e) {
        QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // An XLS that is too small points to the format that is not.
        QCOMPARE(e.message().contains(QLatin1String("XLSX workbook instead")), xls);
    }
}

void TestExcel::xlsRowLimit() {
    const QString file = path(QStringLiteral("big.xls"));
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous content");
    old.close();

    // 65,536 data rows and the title row: one row too many, refused before anything is written.
    StringGrid grid(1);
    // Rows 0 to 65,536 are 65,537 in all, one more than XLS allows.
    grid.SetRowCount(65537);
    grid.SetFixedRows(1);
    grid.SetCells(0, 0, QStringLiteral("Title"));
    grid.SetCells(0, 65536, QStringLiteral("last"));
    const QString error = exportGrid(grid, file);
    QVERIFY2(error.contains(QLatin1String("65,536")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("XLSX")), qPrintable(error));
    // The refused export must leave the old bytes untouched.
    QCOMPARE(FileMagic(file, 100), QByteArray("previous content"));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("big.xls")});

    // The rows the user sees count: with the filter on, the same grid fits.
    std::vector<int> shown;
    // Grid rows 2 to 65,536 are 65,535 rows; with the title row that makes exactly 65,536, and
    // grid row 65,536 ("last") becomes sheet row 65,535.
    for (int r = 2; r < 65537; ++r)
        shown.push_back(r);
    grid.SetRowFilter(shown);
    QCOMPARE(exportGrid(grid, file), QString());
    const ReadBook book = ReadWorkbook(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.rows, 65536);
    QCOMPARE(book.text(0, 0), QStringLiteral("Title"));
    QCOMPARE(book.text(65535, 0), QStringLiteral("last"));
}

void TestExcel::unwritablePath_data() {
    // The same situations give the text writers the same message.
    QTest::addColumn<QString>("name");
    // The three reasons are matched in turn: a missing parent folder gives ENOENT, an existing
    // folder under the name gives EISDIR, and a plain file used as a folder gives ENOTDIR.
    QTest::addColumn<bool>("directory"); // the name is taken by a folder
    QTest::addColumn<int>("reason");
    for (const char* ext : {"xls", "xlsx"}) {
        QTest::addRow("%s missing folder", ext)
            << QStringLiteral("missing/out.") + QLatin1String(ext) << false << ENOENT;
        QTest::addRow("%s name of a folder", ext)
            << QStringLiteral("out.") + QLatin1String(ext) << true << EISDIR;
        QTest::addRow("%s below a plain file", ext)
            << QStringLiteral("plain/out.") + QLatin1String(ext) << false << ENOTDIR;
    }
}

void TestExcel::unwritablePath() {
    QFETCH(QString, name);
    QFETCH(bool, directory);
    QFETCH(int, reason);
    const QString file = path(name);
    if (directory)
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    // Created for every data row, so the last entries check always includes "plain", even where
    // the path does not go below it.
    writeFile(path(QStringLiteral("plain")), "x");
    StringGrid grid;
    fillReport(grid);
    const Outcome out = exportQuietly(grid, file);
    QCOMPARE(out.error, writeError(file, reason));
    // The message box says it all: nothing on the terminal.
    QCOMPARE(out.printed, QByteArray());
    // The folder that takes the name must remain a folder, and in the other cases no file may
    // appear.
    QCOMPARE(QFileInfo(file).isDir(), directory);
    QCOMPARE(QFileInfo::exists(file), directory);
    // No temporary file is left behind.
    QStringList left{QStringLiteral("plain")};
    if (directory)
        left.prepend(name);
    QCOMPARE(entriesOf(m_dir->path()), left);
}

void TestExcel::earlyDatesAsTheGridShowsThem_data() {
    contents_data();
}

// Spreadsheet programs count the first two months of 1900 differently from the grid (serial 0
// is "00.01.1900" there, and 1900 a leap year), so those dates go out as the grid's text; from
// 1 March 1900 on the serial numbers agree and dates are real dates again.
void TestExcel::earlyDatesAsTheGridShowsThem() {
    QFETCH(QString, name);
    struct Case {
        double serial;
        const char* text; // as a text cell
        const char* iso;  // as a date cell
    };
    // The serials run against the grid's own day count, in which day zero is 30.12.1899.
    const Case cases[] = {
        {0, "30.12.1899", nullptr},              // day zero: a message before any date line
        {1, "31.12.1899", nullptr},              //
        {60, "28.02.1900", nullptr},             // the day before the leap day they invent
        {61, nullptr, "1900-03-01T00:00:00"},    // the first day both agree on
        {45356, nullptr, "2024-03-05T00:00:00"}, //
    };
    StringGrid grid(1);
    // One grid row per case: five rows.
    grid.SetRowCount(std::size(cases));
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.SetDates(0, r, cases[r].serial);
    // Every cell is centred, so the check below can require "center" on text cells and date cells
    // alike.
    grid.OnGetAlignment = [](int, int, TAlignment& align) { align = taCenter; };
    QCOMPARE(exportGrid(grid, path(name)), QString());
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    for (int r = 0; r < grid.RowCount(); ++r) {
        const QJsonObject cell = book.cell(r, 0);
        const QByteArray where = QByteArray("serial ") + QByteArray::number(cases[r].serial);
        if (cases[r].text) {
            // The grid must show the very text that is expected in the sheet, under the dd.MM.yyyy
            // format set in init.
            QCOMPARE(grid.Cells(0, r), QString::fromLatin1(cases[r].text));
            QVERIFY2(cell.value("t").toString() == QLatin1String("s"), where.constData());
            QVERIFY2(cell.value("v").toString() == QLatin1String(cases[r].text), where.constData());
        } else {
            QVERIFY2(cell.value("t").toString() == QLatin1String("date"), where.constData());
            QVERIFY2(cell.value("v").toString() == QLatin1String(cases[r].iso), where.constData());
        }
        // Text or date, the cell keeps the column's look.
        QVERIFY2(cell.value("h").toString() == QLatin1String("center"), where.constData());
    }
}

void TestExcel::cutCellsAreCounted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts"); // one a row
    QTest::addColumn<int>("cut");
    const QString longest(32767, u'a');
    // The three-of-four row cuts 32,768, 70,000 and 40,000 units but not "short", so the count is
    // 3. The escape text is exactly 32,767 long, so XLS keeps it and only XLSX cuts it.
    const QString escapes = QStringLiteral("_x0041_") + QString(32760, u'a'); // 32,767 long
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("cut.") + QLatin1String(ext);
        QTest::addRow("%s none", ext) << file << QStringList{longest, QStringLiteral("short")} << 0;
        QTest::addRow("%s three of four", ext)
            << file
            << QStringList{longest + u'b', QStringLiteral("short"), QString(70000, u'c'),
                           QString(40000, QChar(0x4E2D))}
            << 3;
        // A literal escape costs an XLSX cell six characters more, which this text has not.
        QTest::addRow("%s escape at the limit", ext)
            << file << QStringList{escapes}
            << (QLatin1String(ext) == QLatin1String("xlsx") ? 1 : 0);
    }
}

void TestExcel::cutCellsAreCounted() {
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    QFETCH(int, cut);
    StringGrid grid(1);
    fillColumn(grid, texts);
    const Outcome out = exportQuietly(grid, path(name));
    QCOMPARE(out.error, QString());
    QCOMPARE(out.cutCells, cut);
    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    int shorter = 0;
    for (int r = 0; r < texts.size(); ++r) {
        if (book.text(r, 0) != texts[r])
            ++shorter;
    }
    // The count is the number of cells a reader finds shorter than the grid's text.
    QCOMPARE(shorter, cut);
}

void TestExcel::permissions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("fileWritable");
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("book.") + QLatin1String(ext);
        // Written in place: the folder forbids a new file, the file itself may be written.
        QTest::addRow("%s read-only folder, writable file", ext) << file << false << true << true;
        QTest::addRow("%s read-only folder, new file", ext) << file << false << false << false;
        // A file the user may not write is not replaced, though the folder would allow it.
        QTest::addRow("%s writable folder, read-only file", ext) << file << true << true << false;
    }
}

void TestExcel::permissions() {
    QFETCH(QString, name);
    QFETCH(bool, folderWritable);
    QFETCH(bool, fileExists);
    QFETCH(bool, fileWritable);
    const QString folder = path(QStringLiteral("folder"));
    const QString tmp = path(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(tmp));
    const QString file = QDir(folder).filePath(name);
    const QByteArray old = "old content";
    // Handed to Unprivileged together with the file, when there is one, for the permission setup.
    QStringList owned{m_dir->path(), folder, tmp};
    if (fileExists) {
        writeFile(file, old);
        owned << file;
    }
    // Taken before the export so the in-place check can compare afterwards.
    const ino_t inode = inodeOf(file);
    StringGrid grid;
    fillReport(grid);

    Outcome out;
    {
        // Redirects temporary files into tmp, so that leftovers can be seen there after the
        // export.
        const TempDirOverride tempDir(tmp);
        vt_test::Unprivileged nobody(owned);
        if (!nobody.Active())
            QSKIP(qPrintable(nobody.Why()));
        // The mode changes happen inside the Unprivileged scope. The folder is made writable again
        // before the scope ends, so it can be listed and removed afterwards.
        if (fileExists)
            QVERIFY(::chmod(QFile::encodeName(file).constData(), fileWritable ? 0644 : 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderWritable ? 0755 : 0555) == 0);
        out = exportQuietly(grid, file);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }
    QCOMPARE(out.printed, QByteArray());
    // Nothing but the file in its folder, and no temporary file left elsewhere.
    QCOMPARE(entriesOf(folder), fileExists ? QStringList{name} : QStringList{});
    QCOMPARE(entriesOf(tmp), QStringList{});
    // A new file in a read-only folder and a read-only existing file both give EACCES, and an
    // existing file keeps its old bytes.
    if (!fileWritable) {
        QCOMPARE(out.error, writeError(file, EACCES));
        if (fileExists)
            QCOMPARE(FileMagic(file, 100), old);
        return;
    }
    QCOMPARE(out.error, QString());
    // The same file, written in place.
    QCOMPARE(inodeOf(file), inode);
    const ReadBook book = ReadWorkbook(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.text(0, 0), QStringLiteral("Log"));
    QCOMPARE(book.rows, static_cast<int>(reportRows().size()));
}

void TestExcel::symbolicLinks_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("kind");
    for (const char* ext : {"xls", "xlsx"}) {
        for (const char* kind : {"relative", "absolute", "chain", "dangling"})
            QTest::addRow("%s %s", ext, kind)
                << QString::fromLatin1(ext) << QString::fromLatin1(kind);
    }
}

// An export to a symbolic link writes the file it points to and leaves the link as it was.
void TestExcel::symbolicLinks() {
    QFETCH(QString, ext);
    QFETCH(QString, kind);
    const QString real = path(QStringLiteral("real"));
    const QString links = path(QStringLiteral("links"));
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QDir().mkpath(links));
    const QString target = QDir(real).filePath(QStringLiteral("book.") + ext);
    const QString link = QDir(links).filePath(QStringLiteral("link.") + ext);
    // A dangling link points to a target that does not exist yet; the export must create it.
    if (kind != QLatin1String("dangling"))
        writeFile(target, "old content");
    QStringList linkNames{QStringLiteral("link.") + ext};
    if (kind == QLatin1String("absolute")) {
        QVERIFY(QFile::link(target, link));
    } else if (kind == QLatin1String("chain")) {
        const QString middle = QDir(links).filePath(QStringLiteral("middle.") + ext);
        QVERIFY(QFile::link(target, middle));
        QVERIFY(::symlink(qPrintable(QStringLiteral("middle.") + ext), qPrintable(link)) == 0);
        linkNames << QStringLiteral("middle.") + ext;
    } else {
        const QString relative = QStringLiteral("../real/book.") + ext;
        QVERIFY(::symlink(qPrintable(relative), qPrintable(link)) == 0);
    }
    // Recorded before the export, so the check can prove that the link itself was not rewritten.
    const QString linkText = QFileInfo(link).symLinkTarget();

    StringGrid grid;
    fillReport(grid);
    const Outcome out = exportQuietly(grid, link);
    QCOMPARE(out.error, QString());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), linkText);
    // The target must be a regular file afterwards, including in the dangling case.
    QVERIFY(!QFileInfo(target).isSymLink());
    const ReadBook book = ReadWorkbook(target);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.text(0, 0), QStringLiteral("Log"));
    linkNames.sort();
    QCOMPARE(entriesOf(links), linkNames);
    QCOMPARE(entriesOf(real), QStringList{QStringLiteral("book.") + ext});
}

void TestExcel::failurePartWayLeavesTheOldFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inPlace"); // in a read-only folder
    for (const char* ext : {"xls", "xlsx"}) {
        const QString file = QStringLiteral("old.") + QLatin1String(ext);
        QTest::addRow("%s", ext) << file << false;
        QTest::addRow("%s in place", ext) << file << true;
    }
}

// A disk that fills up while the workbook is written: the error names the file and the
// system's reason, the old file stays whole and no temporary file is left.
void TestExcel::failurePartWayLeavesTheOldFile() {
    QFETCH(QString, name);
    QFETCH(bool, inPlace);
    const QString folder = path(QStringLiteral("folder"));
    const QString tmp = path(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(tmp));
    const QString file = QDir(folder).filePath(name);
    const QByteArray old = "old content";
    writeFile(file, old);

    // Texts that do not compress away: the workbook is far beyond the limit in either format.
    StringGrid grid(4);
    grid.SetRowCount(20000);
    // A fixed seed gives the same texts on every run. Base-36 random 64-bit numbers in 20,000 × 4
    // cells compress poorly, so the file goes far past 64 KiB.
    QRandomGenerator random(7);
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetCells(c, r, QString::number(random.generate64(), 36));
    }

    Outcome out;
    {
        const TempDirOverride tempDir(tmp);
        std::optional<vt_test::Unprivileged> nobody;
        if (inPlace) {
            // The read-only folder forces the writer to work in place on the existing file.
            nobody.emplace(QStringList{m_dir->path(), folder, tmp, file});
            if (!nobody->Active())
                QSKIP(qPrintable(nobody->Why()));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        }
        // A 64 KiB size cap makes the write fail part way with EFBIG.
        vt_test::FileSizeLimit limit(64 * 1024);
        if (!limit.Active())
            QSKIP("cannot limit the file size");
        out = exportQuietly(grid, file);
        if (inPlace)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }
    QCOMPARE(out.error, writeError(file, EFBIG));
    QCOMPARE(out.printed, QByteArray());
    QCOMPARE(FileMagic(file, 100), old);
    QCOMPARE(entriesOf(folder), QStringList{name});
    QCOMPARE(entriesOf(tmp), QStringList{});
}

void TestExcel::replacesExistingFile_data() {
    contents_data();
}

void TestExcel::replacesExistingFile() {
    QFETCH(QString, name);
    const QString file = path(name);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // 100,000 bytes, more than the workbook needs, so a writer that did not truncate would leave
    // old bytes behind that spoil the read-back.
    old.write(QByteArray(100000, 'x'));
    old.close();
    // Owner read and write plus group read; the replaced file must keep exactly these permissions.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile(file).permissions();

    StringGrid grid;
    fillReport(grid);
    QCOMPARE(exportGrid(grid, file), QString());
    const ReadBook book = ReadWorkbook(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.text(0, 0), QStringLiteral("Log"));
    QCOMPARE(QFile(file).permissions(), permissions);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{name});
}

void TestExcel::progress_data() {
    contents_data();
}

void TestExcel::progress() {
    QFETCH(QString, name);
    StringGrid grid(1);
    // One title row and 12,000 data rows; total counts all 12,001 rows.
    grid.SetRowCount(12001);
    grid.SetFixedRows(1);
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.SetCells(0, r, QString::number(r));
    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    QList<QPair<int, int>> calls;
    exporter.OnProgress = [&calls](int done, int total) { calls.append({done, total}); };
    exporter.ExportGridToWorkbookFile(path(name), QString());

    QVERIFY(!calls.isEmpty());
    QCOMPARE(calls.last(), qMakePair(12001, 12001));
    int previous = 0;
    for (const auto& [done, total] : calls) {
        QCOMPARE(total, 12001);
        QVERIFY(done >= previous);
        // For example, steps of 5,000, 10,000 and then 12,001 pass, but 6,000 rows without a
        // report fail.
        QVERIFY2(done - previous <= 5000, "progress is reported at least every 5,000 rows");
        previous = done;
    }
}

void TestExcel::filterChangedWhileWriting_data() {
    contents_data();
}

// The window handles events while an export runs, so the user may apply another filter in the
// middle of it. The sheet still holds exactly the rows that were shown when the export began.
void TestExcel::filterChangedWhileWriting() {
    QFETCH(QString, name);
    StringGrid grid(1);
    grid.SetRowCount(12001);
    grid.SetFixedRows(1);
    grid.SetCells(0, 0, QStringLiteral("N"));
    std::vector<int> shown;
    for (int r = 1; r < grid.RowCount(); ++r) {
        // Sheet row s later holds grid row s + 1 (row 1 is hidden), so the value expected there is
        // 3(s + 1).
        grid.SetInts(0, r, 3 * r);
        if (r != 1)
            shown.push_back(r);
    }
    // The title plus rows 2 to 12,000 are shown: 12,000 sheet rows.
    grid.SetRowFilter(shown);

    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    bool refiltered = false;
    // On the first progress call the filter is switched to show only row 1; later calls change
    // nothing.
    exporter.OnProgress = [&grid, &refiltered](int, int) {
        if (!refiltered)
            grid.SetRowFilter({1});
        refiltered = true;
    };
    exporter.ExportGridToWorkbookFile(path(name), QString());
    QVERIFY(refiltered);

    const ReadBook book = ReadWorkbook(path(name));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.rows, 12000);
    QCOMPARE(book.text(0, 0), QStringLiteral("N"));
    for (int sheetRow = 1; sheetRow < book.rows; ++sheetRow) {
        const double expected = 3.0 * (sheetRow + 1);
        if (book.value(sheetRow, 0).toDouble() != expected)
            QFAIL(qPrintable(QStringLiteral("sheet row %1 differs").arg(sheetRow)));
    }
}

// The check of a finished XLSX reads the zip directory: against a zip that Python's own zipfile
// wrote, with a member stored, one compressed and an archive comment after the directory.
void TestExcel::zipMemberSize() {
    const QString zip = path(QStringLiteral("test.zip"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                 "    z.writestr('a.txt', 'x' * 1000)\n"
                                 "    z.writestr('xl/worksheets/sheet1.xml', 'y' * 70000,\n"
                                 "               compress_type=zipfile.ZIP_DEFLATED)\n"
                                 "    z.comment = b'c' * 300\n"),
                  zip});
    // Allows 30 seconds for the zip to be written.
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(ZipMemberSize(zip, "a.txt"), qint64(1000));
    QCOMPARE(ZipMemberSize(zip, "xl/worksheets/sheet1.xml"), qint64(70000));
    // -1 covers a member that is not there, a file that is not a zip and a file that does not
    // exist.
    QCOMPARE(ZipMemberSize(zip, "xl/worksheets/sheet2.xml"), qint64(-1));
    writeFile(path(QStringLiteral("plain.txt")), QByteArray(5000, 'z'));
    QCOMPARE(ZipMemberSize(path(QStringLiteral("plain.txt")), "a.txt"), qint64(-1));
    QCOMPARE(ZipMemberSize(path(QStringLiteral("missing.zip")), "a.txt"), qint64(-1));
}

QTEST_GUILESS_MAIN(TestExcel)
#include "tst_excel.moc"
