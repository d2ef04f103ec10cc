// Every export format over a grid of a million message rows: CSV, plain text, fixed-width,
// HTML, XML (ISO-8859-1 with references, and UTF-8) and RTF. Prints the wall time and size of
// each file; each file is removed once measured.
//
//   bench_writers [ROWS]   (default 1000000)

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

// A report's shape: logs of 1 to 40 messages whose header values repeat on every row, message
// texts of about 60 characters (some Polish, some Chinese), a continuation comment now and
// then.
void fillGrid(StringGrid& g, int rows) {
    static const char* const types[] = {"S", "I", "W", "E", "A"};
    static const char* const users[] = {"MUELLER", "DUPONT", "ROSSI", "NOWAK", "SILVA"};
    const QString polish =
        QString::fromUtf8("Zażółć gęślą jaźń: dokument %1 zaksięgowany w okresie %2");
    const QString chinese = QString::fromUtf8("凭证 %1 已在期间 %2 过账，公司代码 1000，请检查");
    g.BeginUpdate();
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
                g.AddComment(
                    9, row,
                    QStringLiteral("Continuation line one\nline two <b>%1</b>").arg(r % 1000));
            g.SetCells(10, row, QStringLiteral("F5"));
            g.SetCells(11, row, QString::number(300 + r % 400));
        }
    }
    g.EndUpdate();
}

// What the main window's paint callbacks give: the type cell coloured and bold, two columns
// aligned.
void setLooks(StringGrid& g) {
    g.OnGetCellColor = [&g](int row, int col, TCellLook& look) {
        if (col != colType)
            return;
        const QStringView t = g.CellView(col, row);
        if (t.isEmpty())
            return;
        static const struct {
            char16_t letter;
            TColor brush, font;
        } colors[] = {{u'S', 0x0000A000, clWhite},
                      {u'I', 0x00C08000, clWhite},
                      {u'W', 0x0000FFFF, clBlack},
                      {u'E', clWhite, 0x000000FF},
                      {u'A', 0x000000C0, clWhite}};
        for (const auto& c : colors) {
            if (t.front() == c.letter) {
                look = {true, c.brush, true, c.font, true};
                return;
            }
        }
    };
    g.OnGetAlignment = [](int, int col, TAlignment& a) {
        if (col == colMs || col == colMessageNo)
            a = taRightJustify;
        else if (col == colType)
            a = taCenter;
    };
}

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
    fillGrid(grid, rows);
    setLooks(grid);
    std::printf("grid of %d rows filled in %.2f s\n", rows, fill.nsecsElapsed() / 1e9);

    QTemporaryDir dir;
    const auto file = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QStringList names;
    for (int c = 0; c < ColumnCount; ++c)
        names << DefaultFieldDescr(c);
    QList<int> positions;
    for (int c = 0, p = 0; c < ColumnCount; ++c, p += 12)
        positions << p + (c == 10 ? 60 : 0);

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
