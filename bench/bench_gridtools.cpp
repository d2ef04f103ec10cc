// Filter and find over a grid of a million message rows, without widgets: the work that the
// filter panel's "Apply Filter" and the find dialog's "Ok" do. Prints the best of a few runs.
//
//   bench_gridtools [ROWS]   (default 1000000)

#include "platform/base/Regional.h"
#include "platform/grid/StringGrid.h"
#include "platform/gridtools/GridFilter.h"
#include "platform/gridtools/GridFind.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int kRuns = 3;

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

// Best wall time of kRuns runs, in milliseconds.
double best(const std::function<void()>& work) {
    double bestMs = std::numeric_limits<double>::max();
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
    }
    return bestMs;
}

TFilterCondition cond(int col, TFilterOperation op, const QString& value) {
    TFilterCondition c;
    c.Column = col;
    c.Operation = op;
    c.Value = value;
    return c;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000000;
    Regional& regional = Regional::Instance();
    regional.SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    regional.SetLongTimeFormat(QStringLiteral("HH:mm:ss"));

    StringGrid grid;
    QElapsedTimer fillTimer;
    fillTimer.start();
    fillGrid(grid, rows);
    std::printf("grid of %d rows filled in %.0f ms\n", rows, fillTimer.nsecsElapsed() / 1e6);

    struct FilterCase {
        const char* name;
        TFilterConditions conditions;
    };
    const FilterCase filters[] = {
        {"filter: message text Contains \"company code 1023\" (no case)",
         {cond(9, TFilterOperation::Contains, QStringLiteral("COMPANY CODE 1023"))}},
        {"filter: type Equal \"E\"", {cond(8, TFilterOperation::Equal, QStringLiteral("E"))}},
        {"filter: date Larger Or Equal \"01.06.2024\"",
         {cond(4, TFilterOperation::LargerOrEqual, QStringLiteral("01.06.2024"))}},
        {"filter: type Equal \"W\" Or date Smaller Then \"15.03.2022\" And text Contains \"period "
         "3\"",
         {cond(8, TFilterOperation::Equal, QStringLiteral("W")),
          [] {
              TFilterCondition c =
                  cond(4, TFilterOperation::SmallerThen, QStringLiteral("15.03.2022"));
              c.Operator = TFilterOperator::Or;
              return c;
          }(),
          cond(9, TFilterOperation::Contains, QStringLiteral("period 3"))}},
    };
    for (const FilterCase& f : filters) {
        std::size_t passed = 0;
        const double ms = best([&] {
            QString error;
            if (!ApplyGridFilter(grid, f.conditions, regional, error)) {
                std::fprintf(stderr, "filter failed: %s\n", qPrintable(error));
                std::exit(1);
            }
            passed = static_cast<std::size_t>(grid.DisplRowCount() - grid.FixedRows());
        });
        std::printf("%-90s %8.1f ms  (%zu rows pass)\n", f.name, ms, passed);
    }
    grid.ClearRowFilter();

    struct FindCase {
        const char* name;
        TFindParams params;
    };
    auto findParams = [](const char* text, TFindDirection dir, bool cs, bool words) {
        TFindParams p;
        p.Text = QString::fromLatin1(text);
        p.Direction = dir;
        p.CaseSensitive = cs;
        p.WholeWords = words;
        return p;
    };
    const FindCase finds[] = {
        {"find without a hit: top to bottom, no case",
         findParams("no such text", TFindDirection::ForwardTopToBottom, false, false)},
        {"find without a hit: left to right, no case",
         findParams("no such text", TFindDirection::ForwardLeftToRight, false, false)},
        {"find without a hit: bottom to top, case sensitive",
         findParams("no such text", TFindDirection::BackwardBottomToTop, true, false)},
        {"find without a hit: left to right, whole words of a frequent text",
         findParams("ompany", TFindDirection::ForwardLeftToRight, false, true)},
    };
    for (const FindCase& f : finds) {
        bool found = false;
        const double ms =
            best([&] { found = FindInGrid(grid, f.params, -1, -1, TFindStart::AtCurrent).Found; });
        std::printf("%-90s %8.1f ms  (%s)\n", f.name, ms, found ? "found" : "no hit");
    }

    int count = 0;
    double ms = best([&] { count = DistinctColumnValues(grid, 8, 500).size(); });
    std::printf("%-90s %8.1f ms  (%d values)\n", "values offered: type column (whole scan)", ms,
                count);
    ms = best([&] { count = DistinctColumnValues(grid, 9, 500).size(); });
    std::printf("%-90s %8.1f ms  (%d values)\n", "values offered: message column (first 500)", ms,
                count);
    return 0;
}
