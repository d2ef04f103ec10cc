// Every export format over a grid of a million message rows: CSV, plain text, fixed-width,
// HTML, XML (ISO-8859-1 with references, and UTF-8) and RTF. Prints the wall time and size of
// each file; each file is removed once measured.
//
//   bench_writers [ROWS]   (default 1000000)

#include "BenchSupport.h"
#include "platform/base/Regional.h"
#include "platform/grid/StringGrid.h"
#include "platform/writers/GridRTFIO.h"
#include "platform/writers/GridWriters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Message texts of about 60 characters (some Polish, some Chinese), a continuation comment now
// and then.
void mixedMessage(StringGrid& g, int row, unsigned r) {
    static const QString polish =
        QString::fromUtf8("Zażółć gęślą jaźń: dokument %1 zaksięgowany w okresie %2");
    static const QString chinese =
        QString::fromUtf8("凭证 %1 已在期间 %2 过账，公司代码 1000，请检查");
    QString text;
    if (r % 97 == 0)
        text = polish.arg(r % 100000).arg(1 + r % 12);
    else if (r % 89 == 0)
        text = chinese.arg(r % 100000).arg(1 + r % 12);
    else
        text = QStringLiteral("Document %1 of company code %2 posted in period %3, \"ok\"")
                   .arg(r % 100000)
                   .arg(1000 + r % 50)
                   .arg(1 + r % 12);
    g.SetCells(9, row, text);
    if (r % 50 == 0)
        g.AddComment(9, row,
                     QStringLiteral("Continuation line one\nline two <b>%1</b>").arg(r % 1000));
}

// The type cells' colours: font and fill for each message type.
constexpr bench::TypeColours kTypeColours[] = {{u'S', clWhite, 0x0000A000},
                                               {u'I', clWhite, 0x00C08000},
                                               {u'W', clBlack, 0x0000FFFF},
                                               {u'E', 0x000000FF, clWhite},
                                               {u'A', clWhite, 0x000000C0}};

void measure(const char* name, const QString& path, const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    const double secs = t.nsecsElapsed() / 1e9;
    std::printf("%-28s %8.2f s %10.1f MB\n", name, secs, QFileInfo(path).size() / 1e6);
    std::fflush(stdout);
    // Gigabytes of earlier files waiting to be written back would slow the next writer down.
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000000;
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));

    StringGrid grid(ColumnCount);
    QElapsedTimer fill;
    fill.start();
    bench::fillGrid(grid, rows, mixedMessage);
    bench::attachLooks(grid, kTypeColours);
    std::printf("grid of %d rows filled in %.2f s\n", rows, fill.nsecsElapsed() / 1e9);

    QTemporaryDir dir;
    const auto file = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QStringList names;
    for (int c = 0; c < ColumnCount; ++c)
        names << DefaultFieldDescr(c);
    QList<qint64> positions;
    for (int c = 0, p = 0; c < ColumnCount; ++c, p += 12)
        positions << p + (c >= colMessageID ? 60 : 0);

    measure("CSV", file("out.csv"), [&] { SaveToCSV(grid, file("out.csv"), false); });
    measure("ASCII", file("out.txt"), [&] { SaveToASCII(grid, file("out.txt"), false); });
    measure("Fixed", file("fixed.txt"), [&] { SaveToFixed(grid, file("fixed.txt"), positions); });
    measure("HTML", file("out.html"), [&] { SaveToHTML(grid, file("out.html"), false); });
    measure("XML ISO-8859-1", file("latin1.xml"), [&] {
        SaveToXML(grid, file("latin1.xml"), QStringLiteral("ListDescr"),
                  QStringLiteral("RecordDescr"), names, false);
    });
    grid.Options.XMLEncoding = QStringLiteral("UTF-8");
    measure("XML UTF-8", file("utf8.xml"), [&] {
        SaveToXML(grid, file("utf8.xml"), QStringLiteral("ListDescr"),
                  QStringLiteral("RecordDescr"), names, false);
    });
    TAdvGridRTFIO rtf;
    rtf.AdvStringGrid = &grid;
    rtf.GridStartRow = 0;
    rtf.GridStartCol = 0;
    rtf.ExportOverwrite = omAlways;
    measure("RTF (dialog defaults)", file("out.rtf"), [&] { rtf.ExportRTF(file("out.rtf")); });
    rtf.Options.ExportBackGround = true;
    measure("RTF (with backgrounds)", file("bg.rtf"), [&] { rtf.ExportRTF(file("bg.rtf")); });
    return 0;
}
