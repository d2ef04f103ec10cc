#pragma once
// Reading the settings file: the label texts of each language, the colours and the column
// table, each read falling back to the built-in default. Every operation opens the file
// itself, so a change made by the configuration dialog is seen by the next read.

#include "common/uTypes.h"

#include <QString>

// The labels that begin a log's header lines, for one language.
struct TLabels {
    QString LogNumber;
    QString ExternalID;
    QString Object;
    QString SubObject;
    QString DateTimeUser;
};

// Returned by ReadHeaderLabel for a name that is none of the eight languages; no report title
// can hold it by accident.
inline constexpr const char* FormatUnknownTitle = "~ FoRmAt UnKnOwN ~";

// Folder numbers of the system's special folders that this program asks for.
inline constexpr int CSIDL_APPDATA = 26;

// The current path of a special folder, empty when there is none. The user's roaming
// application data is $XDG_CONFIG_HOME (else ~/.config) here.
QString GetSpecialFolder(int csidl);

// The settings file's path: <config folder>/<host>/<executable base name>.ini. The folder is
// created when it is missing; a failure is not reported (reads then give the defaults and the
// configuration dialog reports when it cannot write).
QString SettingsFilePath(const QString& configFolder, const QString& host,
                         const QString& executablePath);
// The same with GetSpecialFolder(CSIDL_APPDATA), the maker's host and this program's
// executable.
QString DefaultSettingsFilePath();

QString ReadHeaderLabel(const QString& iniPath, const QString& language);
// Leaves labels unchanged when language is none of the eight names.
void LoadLabels(const QString& iniPath, const QString& language, TLabels& labels);
void LoadColors(const QString& iniPath, tyColors& colors);
// Built-in titles, hidden flags and alignments, then (when readIni) the file's values.
// FieldDescr and TextMaxtWidth are left to the file (or untouched without it).
void InitColumns(const QString& iniPath, tyColums& columns, bool readIni);
void SetDefaultFieldDescr(tyColums& columns);

// Section name of column i: "Column00" to "Column11".
QString ColumnSection(int index);
