/*
 * Supplies the built-in defaults: one table row per grid column, read by index with a bounds
 * check, and one colour pair per message type.
 */
#include "common/uTypes.h"

#include "common/PaletteColors.h"

#include <array>

namespace {

struct ColumnDefault {
    const char* title;
    const char* field;
    TAlignment align;
};

// Row i describes GridColumn i, so the rows must follow the order colLogNumber to colMessageNo.
constexpr std::array<ColumnDefault, ColumnCount> kColumns{{
    {"Log number", "LogNumber", taCenter},
    {"External ID", "ExternalID", taLeftJustify},
    {"Object", "Object", taLeftJustify},
    {"Subobject", "Subobject", taLeftJustify},
    {"Date", "LogDate", taCenter},
    {"Time", "LogTime", taCenter},
    {"User", "User", taLeftJustify},
    {"Ms", "Position", taRightJustify},
    {"T", "Type", taCenter},
    {"Message Text", "MessageText", taLeftJustify},
    {"ID", "MessageID", taLeftJustify},
    {"No.", "MessageNo", taCenter},
}};

} // namespace

QString DefaultColumnTitle(int column) {
    if (column < 0 || column >= ColumnCount)
        return {};
    return QString::fromLatin1(kColumns[column].title);
}

QString DefaultFieldDescr(int column) {
    if (column < 0 || column >= ColumnCount)
        return {};
    return QString::fromLatin1(kColumns[column].field);
}

TAlignment DefaultColumnAlignment(int column) {
    // A column outside 0 to 11 gets left alignment, not an error.
    if (column < 0 || column >= ColumnCount)
        return taLeftJustify;
    return kColumns[column].align;
}

tyColors DefaultColors() {
    tyColors c;
    c.S = {clWhite, PaletteGreen};
    c.I = {clWhite, PaletteBlue};
    c.W = {clBlack, PaletteYellow};
    // Type E reverses the pattern with red text on white, while A keeps white text on red.
    c.E = {PaletteRed, clWhite};
    c.A = {clWhite, PaletteRed};
    return c;
}

QString AlignmentName(TAlignment a) {
    switch (a) {
    case taCenter:
        return QStringLiteral("Center");
    case taRightJustify:
        return QStringLiteral("Right");
    case taLeftJustify:
        break;
    }
    // Both taLeftJustify and any value outside the enum end here and give "Left".
    return QStringLiteral("Left");
}
