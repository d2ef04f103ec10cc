#pragma once
// The label table: for each language the report title and the texts that begin a log's
// header lines. The settings file may override every text; these are the built-in ones.

#include <QString>
#include <QStringList>

enum LabelId : int {
    ID_HEADER = 0,
    ID_LOG_NUMBER,
    ID_EXTERNAL_ID,
    ID_OBJECT,
    ID_SUB_OBJECT,
    ID_DATE_TIME_USER,
    ID_NO_MESSAGE,
};

inline constexpr int LabelIdCount = 7;
inline constexpr int LanguageCount = 8;

// Section name of a label id in the settings file ("ID_HEADER", ...).
QString LabelSection(int id);

// The eight language names in their fixed order: English, French, German, Italian, Polish,
// Portuguese, Spanish, Chinese.
const QStringList& LanguageNames();

// Index of a language name (exact comparison), -1 when it is none of the eight.
int LanguageIndex(const QString& name);

// Built-in text of one label for one language (by index).
QString BuiltinLabel(int id, int language);
