/*
 * Turns the dialog's values into settings-file entries and back. ReadConfigLabels reads each label
 * with its built-in text as the default. WriteConfigValues walks the labels, colours and columns
 * through the abstract TSettingsWriter. SaveConfig points that writer at the file through
 * IniWriter inside one IniFile update.
 */
#include "settings/uConfigData.h"

#include "platform/base/IniFile.h"
#include "viewer/logic/uSettings.h"

namespace {

// Forwards each write unchanged to the IniFile.
class IniWriter : public TSettingsWriter {
public:
    explicit IniWriter(IniFile& ini) : m_ini(ini) {}
    void WriteString(const QString& section, const QString& ident, const QString& value) override {
        m_ini.WriteString(section, ident, value);
    }
    void WriteInteger(const QString& section, const QString& ident, int value) override {
        m_ini.WriteInteger(section, ident, value);
    }
    void WriteBool(const QString& section, const QString& ident, bool value) override {
        m_ini.WriteBool(section, ident, value);
    }

private:
    IniFile& m_ini;
};

} // namespace

TConfigColumn TConfigColumn::From(const tyColum& column) {
    // The alignment is kept as its name, the form the Alignement key stores.
    return {column.Title, column.FieldDescr, column.Hidden, AlignmentName(column.HAlign)};
}

TConfigLabels ReadConfigLabels(const QString& iniPath) {
    const IniFile ini(iniPath);
    TConfigLabels labels;
    for (int lang = 0; lang < LanguageCount; ++lang) {
        for (int id = 0; id < LabelIdCount; ++id)
            labels[lang][id] =
                ini.ReadString(LabelSection(id), LanguageNames()[lang], BuiltinLabel(id, lang));
    }
    return labels;
}

void ResetEnglishLabels(TConfigLabels& labels) {
    // The English row is found by name in the language list.
    const int english = LanguageIndex(QStringLiteral("English"));
    for (int id :
         {ID_HEADER, ID_LOG_NUMBER, ID_EXTERNAL_ID, ID_OBJECT, ID_SUB_OBJECT, ID_DATE_TIME_USER})
        labels[english][id] = BuiltinLabel(id, english);
}

void WriteConfigValues(const TConfigValues& values, TSettingsWriter& writer) {
    for (int lang = 0; lang < LanguageCount; ++lang) {
        for (int id = 0; id < LabelIdCount; ++id)
            writer.WriteString(LabelSection(id), LanguageNames()[lang], values.Labels[lang][id]);
    }

    const QString colors = QStringLiteral("Colors");
    const tyColors& c = values.Colors;
    // The array fixes the key order; each colour is written as its integer value.
    const std::array<std::pair<const char*, TColor>, 10> keys{{{"SF", c.S.F},
                                                               {"SB", c.S.B},
                                                               {"IF", c.I.F},
                                                               {"IB", c.I.B},
                                                               {"WF", c.W.F},
                                                               {"WB", c.W.B},
                                                               {"EF", c.E.F},
                                                               {"EB", c.E.B},
                                                               {"AF", c.A.F},
                                                               {"AB", c.A.B}}};
    for (const auto& [key, value] : keys)
        writer.WriteInteger(colors, QString::fromLatin1(key), value);

    // One section per row, named from its index through ColumnSection, for however many rows
    // Columns holds.
    for (int i = 0; i < values.Columns.size(); ++i) {
        const QString section = ColumnSection(i);
        const TConfigColumn& col = values.Columns[i];
        writer.WriteString(section, QStringLiteral("Title"), col.Title);
        writer.WriteString(section, QStringLiteral("FieldDescr"), col.FieldDescr);
        writer.WriteBool(section, QStringLiteral("Hidden"), col.Hidden);
        writer.WriteString(section, QStringLiteral("Alignement"), col.Alignement);
    }
}

void SaveConfig(const QString& iniPath, const TConfigValues& values) {
    IniFile ini(iniPath);
    // Every write goes into ini under this update, and only Commit, reached after the last value,
    // saves; a throw from any write never reaches Commit.
    IniFile::Update update(ini);
    IniWriter writer(ini);
    WriteConfigValues(values, writer);
    update.Commit();
}
