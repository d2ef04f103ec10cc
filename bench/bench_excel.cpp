// Excel export of a report-shaped grid: an XLSX of a million message rows and an XLS of the
// most rows a binary sheet holds. Prints the wall time of each export, the file size and the
// peak resident memory of the process during the export (VmHWM, reset before each export).
//
//   bench_excel [xlsx|xls|both] [ROWS]   (default: both; 1000000 rows for XLSX, 65535 for XLS)

#include "platform/base/Regional.h"
#include "platform/excel/GridExcelExport.h"
#include "platform/grid/StringGrid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A report's shape: logs of 1 to 40 messages, header values repeated on every row of a log.
void fillGrid(StringGrid& g, int rows) {
    static const char* const types[] = {"S", "I", "W", "E", "A"};
    static const char* const users[] = {"MUELLER", "DUPONT", "ROSSI", "NOWAK", "SILVA"};
    g.BeginUpdate();
    g.ReserveRows(rows + 1);
    g.SetRowCount(rows + 1);
    g.SetFixedRows(1);
    const char* titles[] = {"Log number", "External ID",  "Object",     "Subobject",
                            "Date",       "Time",         "User",       "Ms",
                            "T",          "Message text", "Message ID", "Message no."};
    for (int c = 0; c < 12; ++c)
        g.SetCells(c, 0, QString::fromLatin1(titles[c]));
    const double firstDay = Regional::DateToValue(QDate(2022, 1, 1));
    int row = 1;
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int log = 1; row <= rows; ++log) {
        const int messages = 1 + static_cast<int>(next() >> 16) % 40;
        const QString logNo = QString::number(1000000 + log);
        const QString ext = QStringLiteral("EXT-%1").arg(log % 977);
        const QString object = QStringLiteral("OBJ%1").arg(log % 23);
        const QString sub = QStringLiteral("SUB%1").arg(log % 7);
        const double day = firstDay + (log / 50);
        const double time = ((log * 37) % 86400) / 86400.0;
        const QString user = QString::fromLatin1(users[log % 5]);
        for (int m = 1; m <= messages && row <= rows; ++m, ++row) {
            const unsigned r = next() >> 8;
            g.SetCells(0, row, logNo);
            g.SetCells(1, row, ext);
            g.SetCells(2, row, object);
            g.SetCells(3, row, sub);
            g.SetDates(4, row, day);
            g.SetTimes(5, row, time);
            g.SetCells(6, row, user);
            g.SetInts(7, row, m);
            g.SetCells(8, row, QString::fromLatin1(types[r % 5]));
            g.SetCells(9, row,
                       QStringLiteral("Document %1 of company code %2 posted in period %3")
                           .arg(r % 100000)
                           .arg(1000 + r % 50)
                           .arg(1 + r % 12));
            g.SetCells(10, row, QStringLiteral("F5"));
            g.SetCells(11, row, QString::number(300 + r % 400));
        }
    }
    g.EndUpdate();
}

// The main window's paint callbacks: type cells coloured and bold by letter, alignment by column.
void attachLooks(StringGrid& g) {
    g.OnGetCellColor = [&g](int row, int col, TCellLook& look) {
        if (col != 8)
            return;
        const QStringView t = g.CellView(col, row).trimmed();
        static const struct {
            char16_t letter;
            TColor font, brush;
        } colours[] = {{u'S', 0x00006400, 0x00D0F0E0},
                       {u'I', 0x00800000, 0x00FFF0E0},
                       {u'W', 0x00004080, 0x00C0FFFF},
                       {u'E', 0x000000FF, 0x00CCE5FF},
                       {u'A', 0x00FFFFFF, 0x000000FF}};
        if (t.isEmpty())
            return;
        for (const auto& c : colours) {
            if (t.front() == c.letter) {
                look.HasBrush = look.HasFont = look.Bold = true;
                look.Brush = c.brush;
                look.Font = c.font;
            }
        }
    };
    g.OnGetAlignment = [](int, int col, TAlignment& a) {
        a = col == 7 || col == 11 ? taRightJustify : col == 8 ? taCenter : taLeftJustify;
    };
}

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lets VmHWM start again from the current resident size.
bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

bool run(const char* format, int rows, const QTemporaryDir& dir) {
    StringGrid grid;
    QElapsedTimer t;
    t.start();
    fillGrid(grid, rows);
    attachLooks(grid);
    std::printf("%s: grid of %d rows + title filled in %.0f ms, resident %ld kB\n", format, rows,
                t.nsecsElapsed() / 1e6, statusKb("VmRSS:"));

    const QString file = dir.filePath(QStringLiteral("bench.") + QLatin1String(format));
    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    const bool peakReset = resetPeak();
    const long before = statusKb("VmRSS:");
    t.restart();
    try {
        exporter.ExportGridToWorkbookFile(file, QString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s export failed: %s\n", format, e.what());
        return false;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const long peak = statusKb("VmHWM:");
    std::printf("%s: exported in %.0f ms, %.1f MB written; resident before %ld kB, peak %ld kB "
                "(%s), so %ld kB more during the export\n",
                format, ms, QFileInfo(file).size() / 1e6, before, peak,
                peakReset ? "peak reset before the export" : "peak since start", peak - before);
    QFile::remove(file);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("both");
    const int rows = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 0;
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    bool ok = true;
    if (mode == "xlsx" || mode == "both")
        ok = run("xlsx", rows ? rows : 1000000, dir) && ok;
    if (mode == "xls" || mode == "both")
        ok = run("xls", rows ? rows : 65535, dir) && ok;
    return ok ? 0 : 1;
}
