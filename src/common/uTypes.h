#pragma once
// Types shared by the viewer and its dialogs: the column table and the colour table.

#include <QString>
#include <QVector>
#include <cstdint>

// Horizontal alignment of a column's cells; the numeric values are those stored by older
// versions of the program and must not change.
enum TAlignment : int { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// A colour as 0x00BBGGRR: red in the lowest byte, then green, then blue.
using TColor = std::int32_t;

inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;

// One column of the message grid.
struct tyColum {
    QString Title;      // caption in the grid's title row
    QString FieldDescr; // element name in the XML export
    bool Hidden = false;
    TAlignment HAlign = taLeftJustify;
    std::int32_t TextMaxtWidth = 0; // longest text the last load put into the column, UTF-16 units
};

// Always twelve entries in use, entry i describing grid column i.
using tyColums = QVector<tyColum>;

inline constexpr int ColumnCount = 12;

// Grid column indexes.
enum GridColumn : int {
    colLogNumber = 0,
    colExternalID = 1,
    colObject = 2,
    colSubobject = 3,
    colDate = 4,
    colTime = 5,
    colUser = 6,
    colMs = 7,
    colType = 8,
    colMessageText = 9,
    colMessageID = 10,
    colMessageNo = 11,
};

// Font and background colour of one message type.
struct tyColor {
    TColor F = clBlack;
    TColor B = clWhite;
    bool operator==(const tyColor&) const = default;
};

// One colour pair per message-type letter.
struct tyColors {
    tyColor S;
    tyColor I;
    tyColor W;
    tyColor E;
    tyColor A;
    bool operator==(const tyColors&) const = default;
};

// Built-in column defaults.
QString DefaultColumnTitle(int column);
QString DefaultFieldDescr(int column);
TAlignment DefaultColumnAlignment(int column);

// Built-in colour pairs.
tyColors DefaultColors();

// The words stored for an alignment in the settings file ("Left", "Center", "Right").
QString AlignmentName(TAlignment a);
