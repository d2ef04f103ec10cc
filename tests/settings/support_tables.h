#pragma once
// Tables that the settings tests share: the label names of the settings file, spelt out here
// rather than taken from the code's own tables, and a comparison of column tables.

#include "common/uTypes.h"

#include <QStringList>

inline const QStringList kLanguages{"English", "French",     "German",  "Italian",
                                    "Polish",  "Portuguese", "Spanish", "Chinese"};
inline const QStringList kIds{"ID_HEADER",     "ID_LOG_NUMBER",     "ID_EXTERNAL_ID", "ID_OBJECT",
                              "ID_SUB_OBJECT", "ID_DATE_TIME_USER", "ID_NO_MESSAGE"};

// Every field a dialog shows or keeps is the same in both tables.
inline bool sameColumns(const tyColums& a, const tyColums& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].Title != b[i].Title || a[i].FieldDescr != b[i].FieldDescr ||
            a[i].Hidden != b[i].Hidden || a[i].HAlign != b[i].HAlign ||
            a[i].TextMaxtWidth != b[i].TextMaxtWidth)
            return false;
    }
    return true;
}
