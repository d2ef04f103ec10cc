/*
 * Holds the built-in label texts in a table of eight language rows by seven LabelId columns, with
 * the settings-file section names in a parallel row. Each lookup checks its indexes and returns
 * the empty text outside them.
 */
#include "common/uLabels.h"

#include <array>

namespace {

using Row = std::array<const char*, LabelIdCount>;

// UTF-8 literals; order of the columns follows LabelId.
constexpr std::array<Row, LanguageCount> kLabels{{
    {"Display Application Logs", "Log number", "External ID", "Object", "Subobject",
     "Date/Time/User", "No messages exist"},
    {"Afficher les journaux d'applications", "Numéro de journal", "Identification ext.", "Objet",
     "Sous-objet", "Date/heure/utilisateur", "Il n'existe aucun message."},
    {"Anwendungsprotokolle anzeigen", "Protokollnummer", "Ext. Identifikation", "Objekt",
     "Unterobjekt", "Datum/Uhrzeit/Benutzer", "Keine Meldungen vorhanden"},
    {"Visualizzare registri dell'applicazione", "Numero registro", "Identificatore est.", "Oggetto",
     "Sottooggetto", "Data/Ora/Utente", "Non esistono messaggi"},
    {"Wyświetlanie logów aplikacji", "Numer logu", "Identyf. zewn.", "Obiekt", "Podobiekt",
     "Data/godzina/użytkownik", "Brak komunikatów"},
    {"Exibir logs de aplicação", "Nº de log", "Identificação ext.", "Objeto", "Subobjeto",
     "Data/hora/usuário", "Não existem mensagens"},
    {"Visualizar logs de aplicación", "Número de log", "Identificación ext.", "Objeto",
     "Objeto inferior", "Fecha/Hora/Usuario", "No existen mensajes"},
    {"显示应用程序日志", "日志号", "外部标识符", "对象", "子对象", "日期/时间/用户",
     "不存在任何消息"},
}};

// Follows the same column order as the rows of kLabels, so kSections[id] names the settings
// section for label id.
constexpr std::array<const char*, LabelIdCount> kSections{
    {"ID_HEADER", "ID_LOG_NUMBER", "ID_EXTERNAL_ID", "ID_OBJECT", "ID_SUB_OBJECT",
     "ID_DATE_TIME_USER", "ID_NO_MESSAGE"}};

} // namespace

QString LabelSection(int id) {
    if (id < 0 || id >= LabelIdCount)
        return {};
    // Section names are plain ASCII, so Latin-1 decoding gives them unchanged.
    return QString::fromLatin1(kSections[id]);
}

const QStringList& LanguageNames() {
    // Name i is the language of kLabels row i, and LanguageIndex depends on the two orders
    // matching.
    static const QStringList names{QStringLiteral("English"), QStringLiteral("French"),
                                   QStringLiteral("German"),  QStringLiteral("Italian"),
                                   QStringLiteral("Polish"),  QStringLiteral("Portuguese"),
                                   QStringLiteral("Spanish"), QStringLiteral("Chinese")};
    return names;
}

int LanguageIndex(const QString& name) {
    // The comparison is case-sensitive, so "english" gives -1; the cast is harmless because the
    // list has eight entries.
    return static_cast<int>(LanguageNames().indexOf(name));
}

QString BuiltinLabel(int id, int language) {
    if (id < 0 || id >= LabelIdCount || language < 0 || language >= LanguageCount)
        return {};
    // The literals are UTF-8, so the accented, Polish and Chinese texts need fromUtf8 to decode
    // correctly.
    return QString::fromUtf8(kLabels[language][id]);
}
