#pragma once
// The colour chooser: Qt's own colour dialog (never the desktop's, so that it looks and works
// the same everywhere and its fields can be reached by keyboard and screen readers), with a
// custom-colour list that belongs to this object.
//
// Qt keeps custom colours in one list for the whole program and stores that list in its own
// settings file whenever a colour dialog closes. The list of this object is handed to Qt only
// while the chooser is shown, and Qt's list is put back before the chooser closes, so nothing
// of it outlives this object or reaches Qt's settings.

#include "common/uTypes.h"

#include <QStringList>

class QWidget;

class TColorDialog {
public:
    static constexpr int SlotCount = 16; // custom slots A to P

    // The colour the chooser shows first and, after a confirmed choice, the colour chosen.
    TColor Color = clBlack;
    // Custom colours as lines "Color<slot letter>=<BBGGRR in six hexadecimal digits>"; a slot
    // without a line is empty. After a confirmed choice it holds all sixteen slots as the user
    // left them; after a cancelled one it is unchanged.
    QStringList CustomColors;

    // Shows the chooser modally over parent; true when the user confirmed a colour.
    bool Execute(QWidget* parent = nullptr);

    // The line of one slot (0 for A) and the slot and colour of a line; false for a line that
    // names no slot or holds no colour.
    static QString SlotLine(int slot, TColor color);
    static bool ParseSlotLine(const QString& line, int& slot, TColor& color);
};
