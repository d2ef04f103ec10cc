// Filter and find over a grid of a million message rows, without widgets: the work that the
// filter panel's "Apply Filter" and the find dialog's "Ok" do. Prints the best of a few runs.
//
//   bench_gridtools [ROWS]   (default 1000000)

#include "BenchSupport.h"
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

// Three runs, so a slow first pass (cold caches, first allocations) does not decide the figure
// that is printed.
constexpr int kRuns = 3;

// Best wall time of kRuns runs, in milliseconds.
double best(const std::function<void()>& work) {
    // Starting at the largest double lets the first run's time always become the best.
    double bestMs = std::numeric_limits<double>::max();
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        // nsecsElapsed() / 1e6 keeps fractions of a millisecond: 2,500,000 ns prints as 2.5 ms.
        bestMs = std::min(bestMs, t.nsecsElapsed() / 1e6);
    }
    return bestMs;
}

// Operator is left at its default here; only the middle condition of the last filter case sets it.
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
    // A non-numeric argument gives toInt() 0, which std::max turns into one row.
    const int rows = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000000;
    Regional& regional = Regional::Instance();
    // The date values of the filter cases below are written in this dd.MM.yyyy form.
    regional.SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    regional.SetLongTimeFormat(QStringLiteral("HH:mm:ss"));

    StringGrid grid;
    QElapsedTimer fillTimer;
    fillTimer.start();
    bench::fillGrid(grid, rows);
    std::printf("grid of %d rows filled in %.0f ms\n", rows, fillTimer.nsecsElapsed() / 1e6);

    struct FilterCase {
        const char* name;
        TFilterConditions conditions;
    };
    // Dates start at 1 Jan 2022 and move one day per 50 logs, so 01.06.2024 (882 days on) is
    // reached at log 44100, roughly 900,000 rows in at about 20 messages per log; only the tail of
    // a million-row grid passes.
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
        // Each run applies the filter anew to the same grid; passed keeps the count of the last
        // run.
        const double ms = best([&] {
            QString error;
            if (!ApplyGridFilter(grid, f.conditions, regional, error)) {
                std::fprintf(stderr, "filter failed: %s\n", qPrintable(error));
                // The lambda cannot hand a failure back through best(), so the process ends here.
                std::exit(1);
            }
            // Rows displayed minus the title row gives the rows that passed.
            passed = static_cast<std::size_t>(grid.DisplRowCount() - grid.FixedRows());
        });
        std::printf("%-90s %8.1f ms  (%zu rows pass)\n", f.name, ms, passed);
    }
    // The find and value cases below then work on the grid without the last filter's row
    // selection.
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
    // "ompany" is inside nearly every message text but never a whole word, so whole-word search
    // checks many candidates and still finds nothing.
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
    // Only five type letters exist, far below the limit of 500, so the whole column is read; the
    // message column reaches 500 early.
    double ms = best([&] { count = DistinctColumnValues(grid, 8, 500).size(); });
    std::printf("%-90s %8.1f ms  (%d values)\n", "values offered: type column (whole scan)", ms,
                count);
    ms = best([&] { count = DistinctColumnValues(grid, 9, 500).size(); });
    std::printf("%-90s %8.1f ms  (%d values)\n", "values offered: message column (first 500)", ms,
                count);
    return 0;
}
