// What the benchmarks share: a report-shaped grid, the main window's look callbacks and the
// process's memory figures.

#pragma once

#include "platform/base/Regional.h"
#include "platform/grid/StringGrid.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringView>

#include <span>

namespace bench {

// The message text most rows of a report carry, from the row's random number.
inline void plainMessage(StringGrid& g, int row, unsigned r) {
    g.SetCells(9, row,
               QStringLiteral("Document %1 of company code %2 posted in period %3")
                   .arg(r % 100000)
                   .arg(1000 + r % 50)
                   .arg(1 + r % 12));
}

// A report's shape: logs of 1 to 40 messages, header values repeated on every row of a log.
// `message(grid, row, r)` fills the message text cell of a row (and may add its comment) from
// the row's random number r, so a benchmark can choose its own texts without changing the
// random sequence of the other cells.
template <typename MessageFn> void fillGrid(StringGrid& g, int rows, MessageFn&& message) {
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
            message(g, row, r);
            g.SetCells(10, row, QStringLiteral("F5"));
            g.SetCells(11, row, QString::number(300 + r % 400));
        }
    }
    g.EndUpdate();
}

inline void fillGrid(StringGrid& g, int rows) {
    fillGrid(g, rows, plainMessage);
}

// The colours of one message type's cell.
struct TypeColours {
    char16_t letter;
    TColor font;
    TColor brush;
};

// The main window's paint callbacks: type cells coloured and bold by letter, the message number
// columns right-aligned and the type centred. `colours` must outlive the grid's callbacks.
inline void attachLooks(StringGrid& g, std::span<const TypeColours> colours) {
    g.OnGetCellColor = [&g, colours](int row, int col, TCellLook& look) {
        if (col != colType)
            return;
        const QStringView t = g.CellView(col, row).trimmed();
        if (t.isEmpty())
            return;
        for (const TypeColours& c : colours) {
            if (t.front() == c.letter) {
                look.HasBrush = look.HasFont = look.Bold = true;
                look.Brush = c.brush;
                look.Font = c.font;
                return;
            }
        }
    };
    g.OnGetAlignment = [](int, int col, TAlignment& a) {
        a = col == colMs || col == colMessageNo ? taRightJustify
            : col == colType                    ? taCenter
                                                : taLeftJustify;
    };
}

// A size in kB from /proc/self/status ("VmRSS:", "VmHWM:"); -1 where it cannot be read.
inline long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Lets VmHWM start again from the current resident size.
inline bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace bench
