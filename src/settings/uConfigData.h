#pragma once
// What the configuration dialog shows and keeps: the 56 label texts, the twelve column rows and
// the five colour pairs, read from the settings file and written back to it. Qt::Core only, so
// that which values are written, in which order and with which encodings can be tested without
// a window; the dialog only shows, collects and calls.

#include "common/uLabels.h"
#include "common/uTypes.h"

#include <QString>
#include <QVector>

#include <array>

// Labels[language][id]: languages in the order of LanguageNames(), ids in the order of LabelId.
using TConfigLabels = std::array<std::array<QString, LabelIdCount>, LanguageCount>;

// One row of the Columns page as it is stored.
struct TConfigColumn {
    QString Title;
    QString FieldDescr;
    bool Hidden = false;
    QString Alignement; // "Left", "Right" or "Center"

    static TConfigColumn From(const tyColum& column);
    bool operator==(const TConfigColumn&) const = default;
};

// Everything OK writes.
struct TConfigValues {
    TConfigLabels Labels;
    tyColors Colors;
    QVector<TConfigColumn> Columns; // twelve rows
};

// The settings file's three kinds of write; the INI service is one, a test's recorder another.
class TSettingsWriter {
public:
    virtual ~TSettingsWriter() = default;
    virtual void WriteString(const QString& section, const QString& ident,
                             const QString& value) = 0;
    virtual void WriteInteger(const QString& section, const QString& ident, int value) = 0;
    virtual void WriteBool(const QString& section, const QString& ident, bool value) = 0;
};

// The 56 label texts of the settings file, each falling back to its built-in text; a key that
// is present with an empty value gives the empty text.
TConfigLabels ReadConfigLabels(const QString& iniPath);

// What Reset puts back into the label table: the built-in English texts of the six labels the
// reader looks for. The English "no messages" text and every other language stay as they are.
void ResetEnglishLabels(TConfigLabels& labels);

// Every value, whether changed or not: the labels language by language (each from ID_HEADER to
// ID_NO_MESSAGE), the ten colour keys (SF, SB, IF, IB, WF, WB, EF, EB, AF, AB), then for each
// column section Title, FieldDescr, Hidden and Alignement. Texts are written as they are, empty
// ones included.
void WriteConfigValues(const TConfigValues& values, TSettingsWriter& writer);

// WriteConfigValues into the settings file, saved once: all of it or, when the save fails,
// nothing (the file stays as it was). Raises EWriteError naming the file.
void SaveConfig(const QString& iniPath, const TConfigValues& values);
