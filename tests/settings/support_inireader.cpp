// The reader script lives here, away from the test classes, because moc does not read raw
// string literals.

#include "support_inireader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Reads the file named by the first argument with interpolation off, strict mode on and key case
// kept (optionxform = str). It prints one JSON array of [section, [[key, value], ...]] pairs in
// file order. In strict mode a repeated section or key raises, so the process exits non-zero.
const char* kScript = R"PY(
import configparser, json, sys
p = configparser.ConfigParser(interpolation=None, strict=True)
p.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    p.read_file(f)
print(json.dumps([[s, [[k, v] for k, v in p.items(s, raw=True)]] for s in p.sections()]))
)PY";

} // namespace

QList<IniSection> ReadIniWithConfigParser(const QString& path, QString* error) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    // A run over 60 seconds, a failed start or a non-zero exit returns an empty list, with stderr
    // and Qt's error text in *error. error must not be null.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    QList<IniSection> sections;
    // Output that does not parse as a JSON array yields an empty array here, so the empty check
    // below reports it.
    const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const auto& s : all) {
        IniSection section;
        section.name = s.toArray().at(0).toString();
        for (const auto& kv : s.toArray().at(1).toArray())
            section.keys.append({kv.toArray().at(0).toString(), kv.toArray().at(1).toString()});
        sections.append(section);
    }
    // A file with no sections also ends here, so callers can only tell it from a failure by
    // *error.
    if (sections.isEmpty())
        *error = QStringLiteral("no sections read");
    return sections;
}
