// What the configuration dialog writes, without a window: the order, kinds and values of the
// writes, the labels it reads, what Reset puts back, and the one save that is all or nothing.

#include "common/PaletteColors.h"
#include "platform/base/Errors.h"
#include "settings/uConfigData.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"
#include "support_inireader.h"
#include "support_tables.h"
#include "viewer/logic/uSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vt_test::readAll;
using vt_test::writeFile;

// Captures each call the dialog code makes on a TSettingsWriter, so the test can check the order,
// kind and value of every write without touching a file.
struct Write {
    char kind; // 's'tring, 'i'nteger, 'b'oolean
    QString section, ident, value;
    bool operator==(const Write&) const = default;
};

class Recorder : public TSettingsWriter {
public:
    QList<Write> writes;
    // Keeps the kind with each write, so a value written through the wrong method fails the
    // comparison even when its text matches.
    void WriteString(const QString& s, const QString& i, const QString& v) override {
        writes.append({'s', s, i, v});
    }
    void WriteInteger(const QString& s, const QString& i, int v) override {
        writes.append({'i', s, i, QString::number(v)});
    }
    // Booleans are stored as "1" or "0", the same text expectedWrites builds for the Hidden keys.
    void WriteBool(const QString& s, const QString& i, bool v) override {
        writes.append({'b', s, i, v ? "1" : "0"});
    }
};

// Values whose every entry differs, so that a value written under the wrong key shows.
TConfigValues distinctValues() {
    TConfigValues v;
    for (int lang = 0; lang < 8; ++lang) {
        for (int id = 0; id < 7; ++id)
            v.Labels[lang][id] = QStringLiteral("L%1-%2").arg(lang).arg(id);
    }
    v.Labels[6][3] = QString();                  // an emptied label
    v.Labels[7][0] = QStringLiteral("显示日志"); // not Latin-1
    // Read in the order S, I, W, E, A with F before B, this gives SF=1 through EB=8, AF=-9 and
    // AB=0x7FFFFFFF, so a negative value and the largest int are also written.
    v.Colors = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {-9, 0x7FFFFFFF}};
    const char* aligns[] = {"Left", "Right", "Center"};
    // Hides columns 1, 6 and 11 (i % 5 == 1) and cycles the alignments Left, Right, Center, so for
    // example column 4 gets Right.
    for (int i = 0; i < 12; ++i)
        v.Columns.append({QStringLiteral("T%1").arg(i), QStringLiteral("F%1").arg(i), i % 5 == 1,
                          QString::fromLatin1(aligns[i % 3])});
    // An empty column title must still be written, not skipped.
    v.Columns[2].Title = QString();
    return v;
}

// The writes the file must receive, spelt out here rather than derived from the code's tables.
QList<Write> expectedWrites(const TConfigValues& v) {
    QList<Write> w;
    // Languages form the outer loop, so the label writes jump between sections: each language
    // writes one key into each of the seven ID sections before the next language begins.
    for (int lang = 0; lang < 8; ++lang) {
        for (int id = 0; id < 7; ++id)
            w.append({'s', kIds[id], kLanguages[lang], v.Labels[lang][id]});
    }
    const std::pair<const char*, TColor> colors[] = {
        {"SF", v.Colors.S.F}, {"SB", v.Colors.S.B}, {"IF", v.Colors.I.F}, {"IB", v.Colors.I.B},
        {"WF", v.Colors.W.F}, {"WB", v.Colors.W.B}, {"EF", v.Colors.E.F}, {"EB", v.Colors.E.B},
        {"AF", v.Colors.A.F}, {"AB", v.Colors.A.B}};
    // Gives 56 label writes, then 10 colour writes, then 48 column writes, 114 in all.
    for (const auto& [key, value] : colors)
        w.append({'i', "Colors", key, QString::number(value)});
    for (int i = 0; i < 12; ++i) {
        // The section names are padded to two digits, from Column00 to Column11.
        const QString s = QStringLiteral("Column%1").arg(i, 2, 10, QLatin1Char('0'));
        w.append({'s', s, "Title", v.Columns[i].Title});
        w.append({'s', s, "FieldDescr", v.Columns[i].FieldDescr});
        w.append({'b', s, "Hidden", v.Columns[i].Hidden ? "1" : "0"});
        w.append({'s', s, "Alignement", v.Columns[i].Alignement});
    }
    return w;
}

} // namespace

class TestConfigData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void writesEveryValueInOrder();
    void savedFileReadsBackIndependently();
    void savedFileReadsBackThroughTheViewer();
    void saveKeepsOtherLinesAndKeyPlaces();
    void readLabels_data();
    void readLabels();
    void resetRestoresSixEnglishLabels();
    void failedSaveLeavesFileAsItWas_data();
    void failedSaveLeavesFileAsItWas();

private:
    // init() replaces this before each test function and each data row, so the previous temporary
    // directory and its files are deleted and no row sees another row's file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestConfigData::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only the path is set here; no file exists until a test writes one.
    m_path = m_dir->filePath("vantreel.ini");
}

void TestConfigData::writesEveryValueInOrder() {
    const TConfigValues v = distinctValues();
    Recorder r;
    WriteConfigValues(v, r);
    const QList<Write> expected = expectedWrites(v);
    // Checking the count first keeps the indexing below in range, and the loop then reports the
    // index and contents of the first write that differs.
    QCOMPARE(r.writes.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Write& got = r.writes[i];
        QVERIFY2(got == expected[i], qPrintable(QStringLiteral("write %1: got %2 [%3] %4=%5")
                                                    .arg(i)
                                                    .arg(QChar(got.kind))
                                                    .arg(got.section, got.ident, got.value)));
    }
}

void TestConfigData::savedFileReadsBackIndependently() {
    const TConfigValues v = distinctValues();
    SaveConfig(m_path, v);

    QString error;
    const QList<IniSection> sections = ReadIniWithConfigParser(m_path, &error);
    // An empty section list is taken as a parse failure, and the parser's error text becomes the
    // failure message.
    QVERIFY2(!sections.isEmpty(), qPrintable(error));
    // A new file lists the sections in the order of the first write to each, and each
    // section's keys in the order they were written.
    QStringList expectedSections = kIds;
    expectedSections << "Colors";
    for (int i = 0; i < 12; ++i)
        expectedSections << QStringLiteral("Column%1").arg(i, 2, 10, QLatin1Char('0'));
    QStringList names;
    for (const IniSection& s : sections)
        names << s.name;
    QCOMPARE(names, expectedSections);

    QList<Write> read;
    for (const IniSection& s : sections) {
        for (const auto& [key, value] : s.keys)
            read.append({'?', s.name, key, value});
    }
    QList<Write> expected = expectedWrites(v);
    // The file groups keys by section, while expectedWrites groups them by language. A stable sort
    // moves every write into its section and keeps the write order inside each section, so
    // ID_HEADER lists its keys in language order.
    std::stable_sort(expected.begin(), expected.end(), [&](const Write& a, const Write& b) {
        return expectedSections.indexOf(a.section) < expectedSections.indexOf(b.section);
    });
    // The file does not record which method wrote a key, so the kind is neutralised on both sides.
    for (Write& w : expected)
        w.kind = '?';
    QCOMPARE(read.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(read[i] == expected[i],
                 qPrintable(QStringLiteral("key %1: %2 %3=%4")
                                .arg(i)
                                .arg(read[i].section, read[i].ident, read[i].value)));
}

void TestConfigData::savedFileReadsBackThroughTheViewer() {
    TConfigValues v = distinctValues();
    v.Labels[0][ID_OBJECT] = QString(); // English object label emptied
    v.Columns[7].Alignement = "Right";
    v.Columns[0].Alignement = "Left";
    SaveConfig(m_path, v);

    tyColors colors;
    LoadColors(m_path, colors);
    QCOMPARE(colors, v.Colors);

    tyColums columns(12);
    InitColumns(m_path, columns, true);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(columns[i].Title, v.Columns[i].Title);
        QCOMPARE(columns[i].FieldDescr, v.Columns[i].FieldDescr);
        QCOMPARE(columns[i].Hidden, v.Columns[i].Hidden);
        QCOMPARE(AlignmentName(columns[i].HAlign), v.Columns[i].Alignement);
    }

    // Starting from "x" shows any field that LoadLabels leaves untouched.
    TLabels labels{"x", "x", "x", "x", "x"};
    LoadLabels(m_path, "English", labels);
    QCOMPARE(labels.Object, QString()); // empty, not the built-in "Object"
    QCOMPARE(labels.LogNumber, QString("L0-1"));
    // The Object label emptied in distinctValues for another language must also come back empty,
    // not as a built-in text.
    LoadLabels(m_path, "Spanish", labels);
    QCOMPARE(labels.Object, QString());
    QCOMPARE(ReadHeaderLabel(m_path, "Chinese"), QStringLiteral("显示日志"));
    // A round trip of the whole label table, including the empty entries and the non-Latin-1 text.
    QCOMPARE(ReadConfigLabels(m_path), v.Labels);
}

void TestConfigData::saveKeepsOtherLinesAndKeyPlaces() {
    // A file written by hand: its comment, its foreign section and the places of its keys stay.
    writeFile(m_path, "; my settings\n[Colors]\nAB=1\nSF=2\n[Mine]\nkeep=me\n");
    SaveConfig(m_path, distinctValues());
    const QByteArray after = readAll(m_path);
    // The existing keys AB and SF keep their places and their order, while the colour keys missing
    // from the file follow SF in write order.
    QVERIFY(after.startsWith("; my settings\n[Colors]\nAB=2147483647\nSF=1\nSB=2\nIF=3\n"));
    // New sections are appended after the foreign section, and that section's key stays in place.
    QVERIFY(after.contains("[Mine]\nkeep=me\n[ID_HEADER]\n"));
}

void TestConfigData::readLabels_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    // An empty file column means no file is written, so ReadConfigLabels has to fall back to its
    // built-in text for every entry.
    QTest::newRow("no file: built-in")
        << QByteArray() << 4 << int(ID_DATE_TIME_USER) << QStringLiteral("Data/godzina/użytkownik");
    QTest::newRow("stored text") << QByteArray("[ID_OBJECT]\nGerman=Objekt 2\n") << 2
                                 << int(ID_OBJECT) << QStringLiteral("Objekt 2");
    // An empty stored value is kept as empty; it does not fall back to the built-in label.
    QTest::newRow("stored empty text stays empty")
        << QByteArray("[ID_NO_MESSAGE]\nFrench=\n") << 1 << int(ID_NO_MESSAGE) << QString();
    // A key for another language in the same section does not stand in for the language asked for.
    QTest::newRow("other key of the section: built-in")
        << QByteArray("[ID_OBJECT]\nGerman=Objekt 2\n") << 6 << int(ID_OBJECT)
        << QStringLiteral("Objeto");
    QTest::newRow("key in another section: built-in")
        << QByteArray("[ID_OBJECT]\nSpanish=x\n") << 6 << int(ID_SUB_OBJECT)
        << QStringLiteral("Objeto inferior");
}

void TestConfigData::readLabels() {
    QFETCH(QByteArray, file);
    QFETCH(int, lang);
    QFETCH(int, id);
    QFETCH(QString, expected);
    if (!file.isEmpty())
        writeFile(m_path, file);
    const TConfigLabels labels = ReadConfigLabels(m_path);
    QCOMPARE(labels[lang][id], expected);
}

void TestConfigData::resetRestoresSixEnglishLabels() {
    TConfigLabels labels;
    for (auto& lang : labels)
        lang.fill(QStringLiteral("edited"));
    ResetEnglishLabels(labels);
    const QStringList english{
        "Display Application Logs", "Log number", "External ID", "Object", "Subobject",
        "Date/Time/User",           "edited"};
    for (int id = 0; id < 7; ++id)
        QCOMPARE(labels[0][id], english[id]);
    for (int lang = 1; lang < 8; ++lang) {
        for (int id = 0; id < 7; ++id)
            QCOMPARE(labels[lang][id], QStringLiteral("edited"));
    }
}

// The cases are a read-only file; a read-only folder holding a read-only file; a write-only file;
// and a path whose folder does not exist.
void TestConfigData::failedSaveLeavesFileAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only file") << "file";
    QTest::newRow("read-only folder and file") << "folder";
    QTest::newRow("unreadable file") << "unreadable";
    QTest::newRow("missing folder") << "missing";
}

void TestConfigData::failedSaveLeavesFileAsItWas() {
    QFETCH(QString, kind);
    const QByteArray original = "[ID_HEADER]\nEnglish=Mine\n[Colors]\nSF=255\n";
    QString path = m_path;
    if (kind == "missing") {
        path = m_dir->filePath("absent/vantreel.ini");
    } else {
        writeFile(m_path, original);
        // "file" and "folder" leave the owner only read rights, while "unreadable" leaves only
        // write rights.
        QVERIFY(QFile::setPermissions(m_path, kind == "unreadable" ? QFileDevice::WriteOwner
                                                                   : QFileDevice::ReadOwner));
        if (kind == "folder")
            QVERIFY(QFile::setPermissions(m_dir->path(),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // When no unprivileged context can be entered, the row is skipped and the reason is reported.
    vt_test::Unprivileged as({m_dir->path()});
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));
    // Only EWriteError is caught. Returning normally hits QFAIL, and any other exception escapes
    // and fails the row.
    try {
        SaveConfig(path, distinctValues());
        QFAIL("no error raised");
    } catch (const EWriteError& e) {
        // The message must begin with the exact path that was passed in, followed by a full stop
        // and a space.
        QVERIFY2(e.message().startsWith(QStringLiteral("Unable to write to %1. ").arg(path)),
                 qPrintable(e.message()));
    }
    // Restored before the permissions are reset, so that the calls below and the cleanup of the
    // temporary directory can succeed.
    as.Restore();
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    if (kind == "missing") {
        // A failed save must not create the missing folder.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("absent")));
    } else {
        // Makes the write-only file readable again so its contents can be compared.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
        QCOMPARE(readAll(m_path), original);
        // Exactly one file, counting hidden ones, shows that the failed save left no temporary or
        // backup file behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

QTEST_GUILESS_MAIN(TestConfigData)
#include "tst_configdata.moc"
