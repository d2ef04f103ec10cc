// Reads a report with the log reader alone (no window, no event loop) into a grid and reports
// the time and the process's peak memory. With --dump it writes what the load produced instead:
// the header tab's lines, every cell of every row with its kind, every comment and each column's
// longest text, so that two builds can be compared byte for byte on the same reports.
//
//   bench_read REPORT [--dump] [--ini FILE] [--date-format dd.MM.yyyy] [--time-format HH:mm:ss]

#include "BenchSupport.h"
#include "platform/base/Errors.h"
#include "platform/base/Regional.h"
#include "platform/base/TextFile.h"
#include "platform/grid/StringGrid.h"
#include "viewer/logic/uLogReader.h"
#include "viewer/logic/uSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// One line per record: tabs, line feeds, carriage returns and backslashes escaped.
QByteArray escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += ch;
        }
    }
    return out.toUtf8();
}

void put(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_read REPORT [--dump] [--ini FILE] [--date-format F] "
                             "[--time-format F]\n");
        return 2;
    }
    const QString report = args[1];
    bool dump = false;
    // A settings file that does not exist gives the built-in labels.
    QString ini = QStringLiteral("/nonexistent/vantreel-bench.ini");
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dump"))
            dump = true;
        else if (i + 1 < args.size() && args[i] == QLatin1String("--ini"))
            ini = args[++i];
        else if (i + 1 < args.size() && args[i] == QLatin1String("--date-format"))
            Regional::Instance().SetShortDateFormat(args[++i]);
        else if (i + 1 < args.size() && args[i] == QLatin1String("--time-format"))
            Regional::Instance().SetLongTimeFormat(args[++i]);
    }

    StringGrid grid;
    tyColums columns(ColumnCount);
    InitColumns(ini, columns, false);
    QStringList header;
    TLogReaderHost host;
    host.ReadHeaderLabel = [&ini](const QString& language) {
        return ReadHeaderLabel(ini, language);
    };
    host.LoadLabels = [&ini](const QString& language, TLabels& labels) {
        LoadLabels(ini, language, labels);
    };
    host.AddHeaderLine = [&header](const QString& line) { header.append(line); };

    QElapsedTimer clock;
    clock.start();
    QString outcome = QStringLiteral("loaded");
    grid.BeginUpdate();
    try {
        const TextLines lines = TextLines::LoadFromFile(report);
        TLogReader reader(grid, columns, host);
        if (reader.Run(lines) == TLogReader::Result::Unrecognised)
            outcome = QStringLiteral("unrecognised");
    } catch (const EVantreelError& e) {
        outcome = e.message();
    }
    grid.EndUpdate();
    const qint64 ms = clock.elapsed();

    if (!dump) {
        const long peakKb = bench::statusKb("VmHWM:");
        std::printf("read: %lld ms, rows %d, file %.1f MB, peak RSS %.1f MB, %s\n",
                    static_cast<long long>(ms), grid.RowCount() - 1,
                    QFileInfo(report).size() / 1048576.0, peakKb / 1024.0, qPrintable(outcome));
        return 0;
    }

    put("outcome\t" + escaped(outcome));
    for (const QString& line : header)
        put("header\t" + escaped(line));
    put("rows\t" + QByteArray::number(grid.RowCount()) + "\tfixed\t" +
        QByteArray::number(grid.FixedRows()));
    for (int r = 0; r < grid.RowCount(); ++r) {
        QByteArray line = "row\t" + QByteArray::number(r);
        for (int c = 0; c < grid.ColCount(); ++c) {
            line += '\t' + QByteArray::number(static_cast<int>(grid.Kind(c, r))) + ':' +
                    escaped(grid.CellView(c, r));
        }
        put(line);
        for (int c = 0; c < grid.ColCount(); ++c) {
            if (grid.HasComment(c, r)) {
                put("comment\t" + QByteArray::number(c) + ',' + QByteArray::number(r) + '\t' +
                    escaped(grid.Comment(c, r)));
            }
        }
    }
    QByteArray widths = "widths";
    for (const tyColum& c : columns)
        widths += '\t' + QByteArray::number(c.TextMaxtWidth);
    put(widths);
    return 0;
}
