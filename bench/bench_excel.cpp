// Excel export of a report-shaped grid: an XLSX of a million message rows and an XLS of the
// most rows a binary sheet holds. Prints the wall time of each export, the file size and the
// peak resident memory of the process during the export (VmHWM, reset before each export).
//
//   bench_excel [xlsx|xls|both] [ROWS]   (default: both; 1000000 rows for XLSX, 65535 for XLS)

#include "BenchSupport.h"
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

// The type cells' colours: font and fill for each message type.
constexpr bench::TypeColours kTypeColours[] = {{u'S', 0x00006400, 0x00D0F0E0},
                                               {u'I', 0x00800000, 0x00FFF0E0},
                                               {u'W', 0x00004080, 0x00C0FFFF},
                                               {u'E', 0x000000FF, 0x00CCE5FF},
                                               {u'A', 0x00FFFFFF, 0x000000FF}};

bool run(const char* format, int rows, const QTemporaryDir& dir) {
    StringGrid grid;
    QElapsedTimer t;
    t.start();
    bench::fillGrid(grid, rows);
    bench::attachLooks(grid, kTypeColours);
    std::printf("%s: grid of %d rows + title filled in %.0f ms, resident %ld kB\n", format, rows,
                t.nsecsElapsed() / 1e6, bench::statusKb("VmRSS:"));

    const QString file = dir.filePath(QStringLiteral("bench.") + QLatin1String(format));
    TAdvGridExcelExport exporter;
    exporter.AdvStringGrid = &grid;
    const bool peakReset = bench::resetPeak();
    const long before = bench::statusKb("VmRSS:");
    t.restart();
    try {
        exporter.ExportGridToWorkbookFile(file, QString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s export failed: %s\n", format, e.what());
        return false;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const long peak = bench::statusKb("VmHWM:");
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
