// The main window's Excel Export command end to end: the workbook carries the colours and
// alignments that the window's own paint callbacks give, early dates read as the grid shows
// them, and texts cut to a cell's limit are reported.

#include "platform/base/Regional.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "shared/support_filesystem.h"
#include "support_modal.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Reads the first sheet of a workbook (xlrd for XLS, openpyxl for XLSX) and prints, per row,
// [text, fill "RRGGBB" or null, font colour or null, bold, horizontal alignment, kind].
const char* const kReader = R"PY(
import json, sys
path = sys.argv[1]
rows = []
if open(path, "rb").read(4) == b"\xd0\xcf\x11\xe0":
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sh = book.sheet_by_index(0)
    def rgb(i):
        c = book.colour_map.get(i)
        return None if c is None else "%02X%02X%02X" % c
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            fill = rgb(xf.background.pattern_colour_index) if xf.background.fill_pattern == 1 else None
            kind = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_DATE: "date"}.get(cell.ctype, "other")
            value = cell.value
            if kind == "date":
                value = xlrd.xldate_as_datetime(cell.value, book.datemode).date().isoformat()
            h = {0: "general", 1: "left", 2: "center", 3: "right"}.get(xf.alignment.hor_align, "other")
            row.append([str(value), fill, rgb(font.colour_index), font.weight >= 700, h, kind])
        rows.append(row)
else:
    import datetime, openpyxl
    ws = openpyxl.load_workbook(open(path, "rb")).worksheets[0]
    for r in range(1, ws.max_row + 1):
        row = []
        for c in range(1, ws.max_column + 1):
            cell = ws.cell(r, c)
            v = cell.value
            kind = "date" if isinstance(v, datetime.datetime) else "text" if isinstance(v, str) else "other"
            if kind == "date":
                v = v.date().isoformat()
            fill = str(cell.fill.fgColor.rgb)[-6:].upper() if cell.fill.fill_type == "solid" else None
            col = cell.font.color
            font = str(col.rgb)[-6:].upper() if col is not None and col.type == "rgb" else None
            row.append(["" if v is None else str(v), fill, font, bool(cell.font.b),
                        cell.alignment.horizontal or "general", kind])
        rows.append(row)
print(json.dumps(rows))
)PY";

// Runs the reader script with the system python3 (-c with the script text, the workbook path as
// its first argument) and parses what it prints. The result is row-major: sheet[r][c] is one
// six-element cell array, and row 0 is the header. An empty array means failure, and the callers
// check for that with isEmpty.
QJsonArray readSheet(const QString& path, QString* error) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    // A timeout (60 s) or a non-zero exit leaves *error holding the script's standard error
    // output, for example a Python traceback when xlrd or openpyxl cannot be imported. The empty
    // result then makes the caller's QVERIFY2 print it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// A TColor (0x00BBGGRR) as a reader reports it.
QString rgbOf(TColor c) {
    // Reverses the byte order of 0x00BBGGRR into the reader's RRGGBB, zero-padded and in upper
    // case. For example, 0x00112233 gives 0x33, 0x22 and 0x11, so "332211", and 0x00004080 gives
    // "804000".
    const auto u = static_cast<quint32>(c);
    return QStringLiteral("%1%2%3")
        .arg(u & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((u >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((u >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Anything other than right or centre maps to "left". A left-aligned column therefore passes only
// if the workbook holds an explicit left alignment, because the reader reports "general" when a
// cell has none.
QString alignmentName(TAlignment a) {
    return a == taRightJustify ? QStringLiteral("right")
           : a == taCenter     ? QStringLiteral("center")
                               : QStringLiteral("left");
}

} // namespace

// One temporary folder serves every test function and data row. The rows of a test write under the
// same file name each time, so a later row replaces the workbook of an earlier one.
class TestExcelExport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // The answer must be queued before the click: the click opens the modal file dialog and
    // returns only after the poller has answered it.
    static void openThroughDialog(TfrmMain& w, const QString& path) {
        AnswerFileDialog(path);
        w.bbtOpen->click();
    }

    // Same order as for opening: the poller answers the export's save dialog while the click is
    // still inside the modal loop.
    static void exportThroughDialog(TfrmMain& w, const QString& path) {
        AnswerFileDialog(path);
        w.bbtExcelExport->click();
    }

    // Finds a column by its title in the header row and returns -1 when no title matches. The
    // checks then hold wherever the exporter puts that column.
    static int columnTitled(const QJsonArray& sheet, const QString& title) {
        const QJsonArray head = sheet.first().toArray();
        for (int c = 0; c < head.size(); ++c) {
            if (head[c].toArray().first().toString() == title)
                return c;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
        QVERIFY(m_dir.isValid());
        // Fixed formats make the grid's date texts, such as "30.12.1899", the same on every
        // machine, whatever its locale.
        Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    }
    // Each test starts from the built-in columns and colours, and no settings file is left over
    // from a previous test.
    void init() { QFile::remove(DefaultSettingsFilePath()); }
    // Removes any poller still waiting. This matters for the rows in which no message box ever
    // comes, where CloseMessageBox is never answered.
    void cleanup() { StopModalPollers(); }

    // The same checks run for both formats. The reader chooses xlrd or openpyxl from the file's
    // first four bytes, not from the name.
    void typeCellsKeepTheWindowsLook_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "looks.xls";
        QTest::newRow("xlsx") << "looks.xlsx";
    }

    // No colour or alignment is given to the exporter: what the workbook holds comes from the
    // window's own paint callbacks, over its colour and column tables.
    void typeCellsKeepTheWindowsLook() {
        QFETCH(QString, name);
        TfrmMain w;
        w.show();
        // Colours of our own, none the built-in ones, so that nothing passes by chance.
        w.FColors.S = {0x00102030, 0x00A0B0C0};
        w.FColors.I = {0x00800000, 0x00FFF0E0};
        w.FColors.W = {0x00004080, 0x00C0FFFF};
        w.FColors.E = {0x00FFFFFF, 0x000000C0};
        w.FColors.A = {0x0000FF00, 0x00404040};
        // The type column is set to right-aligned here, so the "right" that the check below
        // expects can only come from the window's column table.
        w.Columns()[colType].HAlign = taRightJustify;
        openThroughDialog(w, QStringLiteral(VT_SOURCE_DIR "/samples/english.txt"));
        const QString target = m_dir.filePath(name);
        exportThroughDialog(w, target);

        QString error;
        const QJsonArray sheet = readSheet(target, &error);
        QVERIFY2(!sheet.isEmpty(), qPrintable(error));
        const int typeCol = columnTitled(sheet, w.Columns()[colType].Title);
        const int textCol = columnTitled(sheet, w.Columns()[colMessageText].Title);
        QVERIFY(typeCol >= 0 && textCol >= 0);
        const QList<QPair<QChar, tyColor>> letters = {{u'S', w.FColors.S},
                                                      {u'I', w.FColors.I},
                                                      {u'W', w.FColors.W},
                                                      {u'E', w.FColors.E},
                                                      {u'A', w.FColors.A}};
        // For each letter, the first data row whose type cell holds that letter is taken. The
        // sample report must contain messages of all five types, or the QVERIFY2 for the missing
        // letter fails.
        for (const auto& [letter, colour] : letters) {
            QJsonArray cell;
            for (int r = 1; r < sheet.size() && cell.isEmpty(); ++r) {
                const QJsonArray c = sheet[r].toArray()[typeCol].toArray();
                if (c.first().toString() == QString(letter))
                    cell = c;
            }
            const QByteArray where = QByteArray("type ") + QString(letter).toLatin1();
            QVERIFY2(!cell.isEmpty(), where.constData());
            // The cell layout is [text, fill, font colour, bold, alignment, kind]. Index 1 is
            // checked against the background and index 2 against the font colour.
            QVERIFY2(cell[1].toString() == rgbOf(colour.B), where.constData());
            QVERIFY2(cell[2].toString() == rgbOf(colour.F), where.constData());
            QVERIFY2(cell[3].toBool(), where.constData());
            QVERIFY2(cell[4].toString() == QLatin1String("right"), where.constData());
        }
        // Other columns keep their alignment and stay uncoloured.
        const QJsonArray text = sheet[1].toArray()[textCol].toArray();
        // The first data row's message text must keep the table's alignment, have no fill (null)
        // and not be bold.
        QCOMPARE(text[4].toString(), alignmentName(w.Columns()[colMessageText].HAlign));
        QVERIFY(text[1].isNull());
        QVERIFY(!text[3].toBool());
    }

    void earlyDatesReadAsTheGridShowsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "dates.xls";
        QTest::newRow("xlsx") << "dates.xlsx";
    }

    // A message before any date line has day zero, which the grid shows as 30.12.1899; a
    // spreadsheet would show that serial as "00.01.1900". The workbook holds the grid's text;
    // from 1 March 1900 on dates are real dates.
    void earlyDatesReadAsTheGridShowsThem() {
        QFETCH(QString, name);
        // Forty dashes frame each table of the generated report, like the separators of the
        // sample.
        const QString dash(40, QLatin1Char('-'));
        // Four logs are built. The first has no date line, so its message gets day zero; the
        // others straddle 1 March 1900.
        const QStringList dateLines = {
            QString(), // no date line: day zero
            QStringLiteral("Date/Time/User      28.02.1900 10:00:00 JSMITH"),
            QStringLiteral("Date/Time/User      01.03.1900 10:00:00 JSMITH"),
            QStringLiteral("Date/Time/User      03.11.2026 10:00:00 JSMITH"),
        };
        // The report starts with a title line, a blank line and the system line. Then each log
        // adds its number, its optional date line and a one-message table whose message number is
        // the log's number.
        QStringList lines{QStringLiteral("03.11.2026          Display Application Logs          1"),
                          QString(), QStringLiteral("System PRD, client 100"), dash};
        for (int i = 0; i < dateLines.size(); ++i) {
            lines << QStringLiteral("Log number          %1").arg(i + 1);
            if (!dateLines[i].isEmpty())
                lines << dateLines[i];
            lines << dash << QStringLiteral("|Ms |T|Message Text|ID |No.|") << dash
                  << QStringLiteral("|%1|I|Message %1|ID|001|").arg(i + 1) << dash;
        }
        const QString report = m_dir.filePath(QStringLiteral("dates.txt"));
        QFile f(report);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();

        TfrmMain w;
        w.show();
        openThroughDialog(w, report);
        const StringGrid& grid = w.Grid()->Grid();
        // One header row plus one message from each of the four logs gives 5 rows.
        QCOMPARE(grid.RowCount(), 5);
        const QStringList shown = {grid.Cells(colDate, 1), grid.Cells(colDate, 2),
                                   grid.Cells(colDate, 3), grid.Cells(colDate, 4)};
        QCOMPARE(shown, (QStringList{"30.12.1899", "28.02.1900", "01.03.1900", "03.11.2026"}));

        const QString target = m_dir.filePath(name);
        exportThroughDialog(w, target);
        QString error;
        const QJsonArray sheet = readSheet(target, &error);
        QVERIFY2(!sheet.isEmpty(), qPrintable(error));
        const int dateCol = columnTitled(sheet, w.Columns()[colDate].Title);
        QVERIFY(dateCol >= 0);
        const auto cell = [&](int row) { return sheet[row].toArray()[dateCol].toArray(); };
        // The first two dates are written as text equal to the grid's text. The last two are real
        // dates, which the reader turns into ISO form: "01.03.1900" becomes "1900-03-01".
        QCOMPARE(cell(1)[0].toString(), QStringLiteral("30.12.1899"));
        QCOMPARE(cell(1)[5].toString(), QStringLiteral("text"));
        QCOMPARE(cell(2)[0].toString(), QStringLiteral("28.02.1900"));
        QCOMPARE(cell(2)[5].toString(), QStringLiteral("text"));
        QCOMPARE(cell(3)[0].toString(), QStringLiteral("1900-03-01"));
        QCOMPARE(cell(3)[5].toString(), QStringLiteral("date"));
        QCOMPARE(cell(4)[0].toString(), QStringLiteral("2026-11-03"));
        QCOMPARE(cell(4)[5].toString(), QStringLiteral("date"));
    }

    // Each format is tried with zero, one and two over-long cells. The expected message keeps %1,
    // which is filled with the target path once it is known.
    void cutCellsAreReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("longCells");
        QTest::addColumn<QString>("message"); // empty: no message at all
        for (const char* ext : {"xls", "xlsx"}) {
            const QString file = QStringLiteral("cut.") + QLatin1String(ext);
            QTest::addRow("%s none", ext) << file << 0 << QString();
            QTest::addRow("%s one", ext)
                << file << 1
                << QStringLiteral("1 cell held more than 32,767 characters, the most that a "
                                  "workbook cell holds. Its text was cut to that length in "
                                  "\"%1\".");
            QTest::addRow("%s two", ext)
                << file << 2
                << QStringLiteral("2 cells held more than 32,767 characters, the most that a "
                                  "workbook cell holds. Their texts were cut to that length in "
                                  "\"%1\".");
        }
    }

    // The workbook is not the whole report when texts were cut: the user is told how many.
    void cutCellsAreReported() {
        QFETCH(QString, name);
        QFETCH(int, longCells);
        QFETCH(QString, message);
        TfrmMain w;
        w.show();
        openThroughDialog(w, QStringLiteral(VT_SOURCE_DIR "/samples/english.txt"));
        StringGrid& grid = w.Grid()->Grid();
        // Exactly 32,767 characters must not count as cut. The long cells that follow get 40,000
        // and 40,001 characters in rows 3 and 4.
        grid.SetCells(colMessageText, 2, QString(32767, u'x')); // fits exactly
        for (int i = 0; i < longCells; ++i)
            grid.SetCells(colMessageText, 3 + i, QString(40000 + i, u'y'));
        const QString target = m_dir.filePath(name);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Closes a message box should one come, so that a wrong one fails instead of hanging.
        CloseMessageBox(&text, &icon);
        exportThroughDialog(w, target);
        QVERIFY(QFile::exists(target));
        if (message.isEmpty()) {
            // With nothing cut, no box appears, so text stays empty. The poller left waiting is
            // removed by cleanup().
            QCOMPARE(text, QString());
            return;
        }
        QCOMPARE(text, message.arg(target));
        QCOMPARE(icon, QMessageBox::Information);
        // After the report, the busy cursor set for the export must be gone.
        QVERIFY(!QApplication::overrideCursor());
    }

    void unwritableFileReachesTheErrorBox_data() {
        QTest::addColumn<QString>("name");
        // The folders below m_dir do not exist, so opening the file fails with ENOENT in both
        // formats.
        QTest::newRow("xls") << "no/such/folder/out.xls";
        QTest::newRow("xlsx") << "no/such/folder/out.xlsx";
    }

    // Both formats give the same message, naming the file and the system's reason, in the
    // application's error box, and print nothing on the terminal.
    void unwritableFileReachesTheErrorBox() {
        QFETCH(QString, name);
        TfrmMain w;
        w.show();
        openThroughDialog(w, QStringLiteral(VT_SOURCE_DIR "/samples/english.txt"));
        const QString target = m_dir.filePath(name);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Both the queued answer and the export run inside the capture, so anything printed while
        // the modal windows are open is caught.
        const QByteArray printed = vt_test::CaptureStderr([&] {
            CloseMessageBox(&text, &icon);
            exportThroughDialog(w, target);
        });
        // The expected reason is the system's text for ENOENT in the local encoding, which is also
        // how the application is expected to word it.
        QCOMPARE(text, QStringLiteral("Unable to write to %1. %2")
                           .arg(target, QString::fromLocal8Bit(std::strerror(ENOENT))));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY2(!printed.contains("[ERROR]") && !printed.contains("[WARNING]"),
                 printed.constData());
        // A failed export leaves the command usable, so the user can retry with another file.
        QVERIFY(w.bbtExcelExport->isEnabled());
    }
};

// QTEST_MAIN creates the application and runs the slots in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
