/*
 * Builds the shared test data for the grid tool tests and answers modal message boxes on their
 * behalf. FillMessageGrid fixes the regional date and time formats, then rebuilds the grid as one
 * title row plus five messages, writing dates, times and Ms through typed setters rather than as
 * text. ModalAnswer arms a 10 ms single-shot timer when it is constructed. Each poll records the
 * text and icon of a message box it has not yet answered, presses the next button from its list,
 * and reschedules itself until every button is used or 500 tries have passed. The answerer must
 * exist before the call that opens a box, because its polls run only from a turning event loop,
 * such as the box's own modal loop.
 */
#include "support_gridfixture.h"

#include "platform/base/Regional.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

void UseTestRegionalFormats() {
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
}

void FillMessageGrid(StringGrid& grid) {
    // The formats are set on every fill, so a test that calls only FillMessageGrid still gets the
    // dd.MM.yyyy and HH:mm:ss formats its expected texts assume.
    UseTestRegionalFormats();
    struct Row {
        const char* log;
        const char* ext;
        const char* object;
        const char* sub;
        QDate date;
        QTime time;
        const char* user;
        int ms;
        const char* type;
        const char* message;
        const char* id;
        const char* no;
    };
    const Row rows[] = {
        {"1", "EXT1", "OBJ", "SUB", QDate(2023, 2, 1), QTime(8, 15, 0), "alice", 1, "S",
         "Order 4711 saved", "ZX", "001"},
        {"1", "EXT1", "OBJ", "SUB", QDate(2023, 2, 1), QTime(8, 15, 0), "alice", 2, "W",
         "Stock low for item ABC", "ZX", "002"},
        {"2", "EXT2", "OBJ", "SUB2", QDate(2023, 3, 15), QTime(14, 30, 5), "bob", 1, "E",
         "Order 4712 failed: <b>locked</b>", "ZY", "100"},
        {"2", "EXT2", "OBJ", "SUB2", QDate(2023, 3, 15), QTime(14, 30, 5), "bob", 10, "I",
         "order processing started", "ZY", "101"},
        {"3", "", "OBJ2", "", QDate(2022, 12, 31), QTime(23, 59, 59), "Carol", 2, "A",
         "Abort in step 2", "ZZ", "200"},
    };
    // One title per grid column, indexed like the column numbers used in the loop below.
    const char* titles[] = {"Log",  "Ext", "Object", "Sub",          "Date", "Time",
                            "User", "Ms",  "T",      "Message text", "ID",   "No"};
    // ClearAll comes first so that a refill of a grid that already holds data starts empty; the
    // row count is then 1 title row + 5 messages = 6.
    grid.ClearAll();
    grid.SetRowCount(1 + static_cast<int>(std::size(rows)));
    grid.SetFixedRows(1);
    for (int c = 0; c < 12; ++c)
        grid.SetCells(c, 0, QString::fromLatin1(titles[c]));
    int r = 1;
    for (const Row& row : rows) {
        grid.SetCells(0, r, QString::fromLatin1(row.log));
        grid.SetCells(1, r, QString::fromLatin1(row.ext));
        grid.SetCells(2, r, QString::fromLatin1(row.object));
        grid.SetCells(3, r, QString::fromLatin1(row.sub));
        // Date, time and Ms are stored as values rather than text.
        grid.SetDates(4, r, Regional::DateToValue(row.date));
        grid.SetTimes(5, r, Regional::TimeToValue(row.time));
        grid.SetCells(6, r, QString::fromLatin1(row.user));
        grid.SetInts(7, r, row.ms);
        grid.SetCells(8, r, QString::fromLatin1(row.type));
        grid.SetCells(9, r, QString::fromLatin1(row.message));
        grid.SetCells(10, r, QString::fromLatin1(row.id));
        grid.SetCells(11, r, QString::fromLatin1(row.no));
        ++r;
    }
}

ModalAnswer::ModalAnswer(QMessageBox::StandardButton button, QObject* parent)
    : ModalAnswer(QList<QMessageBox::StandardButton>{button}, parent) {}

ModalAnswer::ModalAnswer(QList<QMessageBox::StandardButton> buttons, QObject* parent)
    : QObject(parent), m_buttons(std::move(buttons)) {
    // The timer uses this object as its context, so a pending poll is dropped if the answerer is
    // destroyed first.
    QTimer::singleShot(10, this, &ModalAnswer::poll);
}

void ModalAnswer::poll() {
    // qobject_cast gives null when no modal widget is active or it is not a QMessageBox, so other
    // dialogs are left alone.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // m_last stops a box that is still showing on the next poll from being answered twice; the
    // size check stops once every button has been used.
    if (box && box != m_last && m_texts.size() < m_buttons.size()) {
        m_last = box;
        m_texts.append(box->text());
        m_icons.append(box->icon());
        // After the append, m_texts.size() - 1 is the index of this box, so the first box gets
        // m_buttons[0] and the second gets m_buttons[1]; a box without that button is rejected
        // instead.
        if (QAbstractButton* b = box->button(m_buttons[m_texts.size() - 1]))
            b->click();
        else
            box->reject();
    }
    // 500 tries of 10 ms each give up after roughly five seconds.
    if (m_texts.size() < m_buttons.size() && ++m_tries < 500)
        QTimer::singleShot(10, this, &ModalAnswer::poll);
}
