/*
 * Builds the settings file's path from a config folder, a host name and the executable's name, and
 * reads label texts, colours and the column table from that INI file. Each reader opens the file
 * itself through IniFile and passes the built-in value as every key's default, so a missing file
 * or key gives the defaults. InitColumns always sets the built-in titles, hidden flags and
 * alignments first and only then lays the file's values over them. SetDefaultFieldDescr fills the
 * field descriptions on its own, and FormCreate calls it before InitColumns.
 */
#include "viewer/logic/uSettings.h"

#include "common/uLabels.h"
#include "platform/base/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Example: "/home/u/.config", "h" and "/opt/bin/vantreel.bin" give
// "/home/u/.config/h/vantreel.ini". An empty configFolder gives the relative folder "h/".
QString SettingsFilePath(const QString& configFolder, const QString& host,
                         const QString& executablePath) {
    QString folder = configFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += host + QLatin1Char('/');
    QDir().mkpath(folder);

    QString name = QFileInfo(executablePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension is dropped ("a.b.exe" gives "a.b"), and a name starting with its
    // only dot, such as ".cfg", keeps it.
    if (dot > 0)
        name.truncate(dot);
    return folder + name + QStringLiteral(".ini");
}

QString GetSpecialFolder(int csidl) {
    // Any other folder number gives an empty string.
    if (csidl != CSIDL_APPDATA)
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString DefaultSettingsFilePath() {
    QString config = GetSpecialFolder(CSIDL_APPDATA);
    // No configuration folder known: the XDG default.
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    QString exe = QCoreApplication::applicationFilePath();
    // Without a known executable path the base name still gives a usable file name.
    if (exe.isEmpty())
        exe = QStringLiteral("vantreel");
    return SettingsFilePath(config, QStringLiteral(VANTREEL_WEB_HOST), exe);
}

QString ReadHeaderLabel(const QString& iniPath, const QString& language) {
    const int lang = LanguageIndex(language);
    // A negative index means the language is none of the known ones, so the file is not opened.
    if (lang < 0)
        return QString::fromLatin1(FormatUnknownTitle);
    const IniFile ini(iniPath);
    // The key is the language name itself, so each label section holds one entry per language.
    return ini.ReadString(LabelSection(ID_HEADER), language, BuiltinLabel(ID_HEADER, lang));
}

void LoadLabels(const QString& iniPath, const QString& language, TLabels& labels) {
    const int lang = LanguageIndex(language);
    if (lang < 0)
        return;
    const IniFile ini(iniPath);
    auto read = [&](int id) {
        return ini.ReadString(LabelSection(id), language, BuiltinLabel(id, lang));
    };
    labels.LogNumber = read(ID_LOG_NUMBER);
    labels.ExternalID = read(ID_EXTERNAL_ID);
    labels.Object = read(ID_OBJECT);
    labels.SubObject = read(ID_SUB_OBJECT);
    labels.DateTimeUser = read(ID_DATE_TIME_USER);
}

void LoadColors(const QString& iniPath, tyColors& colors) {
    const IniFile ini(iniPath);
    const tyColors def = DefaultColors();
    const QString section = QStringLiteral("Colors");
    auto read = [&](const char* key, TColor d) {
        // The file's integer is cast straight to TColor, and the built-in colour is both the
        // default and the fallback.
        return static_cast<TColor>(ini.ReadInteger(section, QString::fromLatin1(key), d));
    };
    colors.S.F = read("SF", def.S.F);
    colors.S.B = read("SB", def.S.B);
    colors.E.F = read("EF", def.E.F);
    colors.E.B = read("EB", def.E.B);
    colors.W.F = read("WF", def.W.F);
    colors.W.B = read("WB", def.W.B);
    colors.I.F = read("IF", def.I.F);
    colors.I.B = read("IB", def.I.B);
    colors.A.F = read("AF", def.A.F);
    colors.A.B = read("AB", def.A.B);
}

QString ColumnSection(int index) {
    // The index is padded to two digits: 3 gives "Column03".
    return QStringLiteral("Column%1").arg(index, 2, 10, QLatin1Char('0'));
}

void InitColumns(const QString& iniPath, tyColums& columns, bool readIni) {
    if (columns.isEmpty())
        columns.resize(ColumnCount);
    // Callers always hand over the twelve-entry table; anything else is filled up so that no
    // index below can run past its end.
    if (columns.size() < ColumnCount)
        columns.resize(ColumnCount);
    // These built-in values are applied even when readIni is false, which is how the column
    // manager's reset reaches the defaults. FieldDescr is not touched.
    for (int i = 0; i < ColumnCount; ++i) {
        columns[i].Title = DefaultColumnTitle(i);
        columns[i].Hidden = false;
        columns[i].HAlign = taLeftJustify;
    }
    for (int i : {0, 4, 5, 8, 11})
        columns[i].HAlign = taCenter;
    columns[7].HAlign = taRightJustify;

    if (!readIni)
        return;
    const IniFile ini(iniPath);
    for (int i = 0; i < ColumnCount; ++i) {
        const QString s = ColumnSection(i);
        tyColum& c = columns[i];
        c.Title = ini.ReadString(s, QStringLiteral("Title"), c.Title);
        c.FieldDescr = ini.ReadString(s, QStringLiteral("FieldDescr"), c.FieldDescr);
        // A missing key unhides the column, whatever its built-in flag.
        c.Hidden = ini.ReadBool(s, QStringLiteral("Hidden"), false);
        // A missing key reads as "Left", not as the column's built-in alignment.
        const QString a = ini.ReadString(s, QStringLiteral("Alignement"), QStringLiteral("Left"));
        // An unrecognised text such as "Middle" matches no branch, so the column keeps the
        // built-in alignment set above.
        if (a == QLatin1String("Left"))
            c.HAlign = taLeftJustify;
        else if (a == QLatin1String("Center"))
            c.HAlign = taCenter;
        else if (a == QLatin1String("Right"))
            c.HAlign = taRightJustify;
    }
}

void SetDefaultFieldDescr(tyColums& columns) {
    if (columns.size() < ColumnCount)
        columns.resize(ColumnCount);
    // Every description is overwritten, whatever the file or the caller had set.
    for (int i = 0; i < ColumnCount; ++i)
        columns[i].FieldDescr = DefaultFieldDescr(i);
}
