#pragma once
// A small message grid for the filter and find tests, and a helper that answers the next modal
// message box.

#include "platform/grid/StringGrid.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Sets the regional formats that the fixture's date and time texts are written in.
void UseTestRegionalFormats();

// Title row plus five messages of three logs:
//  row  log ext   object sub   date        time      user   Ms T  message ID  No
//   1   1   EXT1  OBJ    SUB   01.02.2023  08:15:00  alice   1 S  Order 4711 saved ZX  001 2   1
//   EXT1  OBJ    SUB   01.02.2023  08:15:00  alice   2 W  Stock low for item ABC          ZX  002
//   3   2   EXT2  OBJ    SUB2  15.03.2023  14:30:05  bob     1 E  Order 4712 failed: <b>locked</b>
//   ZY  100 4   2   EXT2  OBJ    SUB2  15.03.2023  14:30:05  bob    10 I  order processing started
//   ZY  101 5   3         OBJ2         31.12.2022  23:59:59  Carol   2 A  Abort in step 2 ZZ  200
// Dates, times and Ms are typed cells.
void FillMessageGrid(StringGrid& grid);

// Answers the next modal message boxes, one button each in turn: a timer polls the active modal
// widget every 10 ms (for at most about five seconds) from the moment this is created.
class ModalAnswer : public QObject {
    Q_OBJECT
public:
    explicit ModalAnswer(QMessageBox::StandardButton button, QObject* parent = nullptr);
    explicit ModalAnswer(QList<QMessageBox::StandardButton> buttons, QObject* parent = nullptr);

    bool Seen() const { return !m_texts.isEmpty(); }
    // The text of the first box answered, and of every box answered.
    QString Text() const { return m_texts.value(0); }
    const QStringList& Texts() const { return m_texts; }
    const QList<QMessageBox::Icon>& Icons() const { return m_icons; }

private:
    void poll();

    QList<QMessageBox::StandardButton> m_buttons;
    QPointer<QMessageBox> m_last;
    int m_tries = 0;
    QStringList m_texts;
    QList<QMessageBox::Icon> m_icons;
};
