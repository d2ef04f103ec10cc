// The known-folder table, its conversions, and both look-ups resolved to the desktop's folders.
// HOME points at a private folder so that the user-dirs.dirs written here is the only one read.

#include "about/ShellKnownPath.h"
#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Pairs the spelling a test row uses with the address of the identifier constant it names;
// FolderNamed searches an array of these pairs.
struct NamedFolder {
    const char* name;
    const KNOWNFOLDERID* id;
};

// VT_FOLDER(Desktop) expands to { "Desktop", &FOLDERID_Desktop }, so each row's name is always the
// exact spelling of its constant and the two cannot drift apart; the macro is undefined right
// after the array.
#define VT_FOLDER(n)                                                                               \
    { #n, &FOLDERID_##n }
// Holds 52 names, Documents and Downloads among them, which the conversion data expects to have no
// CSIDL row.
const NamedFolder AllFolders[] = {
    VT_FOLDER(AdminTools),
    VT_FOLDER(CDBurning),
    VT_FOLDER(CommonAdminTools),
    VT_FOLDER(CommonOEMLinks),
    VT_FOLDER(CommonPrograms),
    VT_FOLDER(CommonStartMenu),
    VT_FOLDER(CommonStartup),
    VT_FOLDER(CommonTemplates),
    VT_FOLDER(ComputerFolder),
    VT_FOLDER(ConnectionsFolder),
    VT_FOLDER(ControlPanelFolder),
    VT_FOLDER(Cookies),
    VT_FOLDER(Desktop),
    VT_FOLDER(Documents),
    VT_FOLDER(Downloads),
    VT_FOLDER(Favorites),
    VT_FOLDER(Fonts),
    VT_FOLDER(History),
    VT_FOLDER(InternetCache),
    VT_FOLDER(InternetFolder),
    VT_FOLDER(LocalAppData),
    VT_FOLDER(LocalizedResourcesDir),
    VT_FOLDER(Music),
    VT_FOLDER(NetHood),
    VT_FOLDER(NetworkFolder),
    VT_FOLDER(Pictures),
    VT_FOLDER(PrintersFolder),
    VT_FOLDER(PrintHood),
    VT_FOLDER(Profile),
    VT_FOLDER(ProgramData),
    VT_FOLDER(ProgramFiles),
    VT_FOLDER(ProgramFilesX86),
    VT_FOLDER(ProgramFilesCommon),
    VT_FOLDER(ProgramFilesCommonX86),
    VT_FOLDER(Programs),
    VT_FOLDER(PublicDesktop),
    VT_FOLDER(PublicDocuments),
    VT_FOLDER(PublicMusic),
    VT_FOLDER(PublicPictures),
    VT_FOLDER(PublicVideos),
    VT_FOLDER(Recent),
    VT_FOLDER(RecycleBinFolder),
    VT_FOLDER(ResourceDir),
    VT_FOLDER(RoamingAppData),
    VT_FOLDER(SendTo),
    VT_FOLDER(StartMenu),
    VT_FOLDER(Startup),
    VT_FOLDER(System),
    VT_FOLDER(SystemX86),
    VT_FOLDER(Templates),
    VT_FOLDER(Videos),
    VT_FOLDER(Windows),
};
#undef VT_FOLDER

// A linear, case-sensitive comparison against each entry's Latin-1 name. It returns nullptr for a
// name not in AllFolders. Only conversion checks the result, while legacyConversionError and paths
// dereference it directly, so every folder in their data rows must be listed above.
const KNOWNFOLDERID* FolderNamed(const QString& name) {
    for (const NamedFolder& f : AllFolders) {
        if (name == QLatin1String(f.name))
            return f.id;
    }
    return nullptr;
}

// An identifier that no system knows.
const KNOWNFOLDERID Unknown = {0x01234567, 0x89AB, 0xCDEF, {0, 1, 2, 3, 4, 5, 6, 7}};

// The message of the conversion error that call throws, or "<no error>".
QString ConversionError(const std::function<void()>& call) {
    // Only EConvertError is caught, so any other exception escapes and fails the test. A call that
    // returns normally yields the marker text, which legacyConversionError compares against for
    // version 6.
    try {
        call();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// QtTest runs initTestCase before any data function or test, so HOME, the XDG variables and
// user-dirs.dirs are set up before the first folder look-up and stay that way for the whole run.
class TestKnownFolders : public QObject {
    Q_OBJECT

private:
    // The folder HOME points at during the run. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_home;
    // The expected Downloads folder, which is the same path written into user-dirs.dirs. paths and
    // runningSystemUsesNewPath compare look-up results against it.
    QString m_downloads;
    // An absolute path outside HOME, used to check that a user-dirs value without $HOME is taken
    // as written.
    QString m_templates;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // HOME is set and the XDG variables are cleared before QStandardPaths is first asked, so
        // the configuration location is derived from the temporary HOME alone.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
        // Test mode moves QStandardPaths to test-only locations. The check that follows confirms
        // they still lie under the temporary HOME.
        QStandardPaths::setTestModeEnabled(true);
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(config.startsWith(m_home.path()));
        // A fresh temporary HOME has no configuration folder yet, and the file below cannot be
        // opened without one.
        QVERIFY(QDir().mkpath(config));
        // The name is the same one that the escaped UTF-8 bytes spell in the file, which checks
        // that user-dirs.dirs is decoded as UTF-8.
        m_downloads = m_home.path() + QStringLiteral("/T\u00e9l\u00e9chargements");
        m_templates = QStringLiteral("/opt/shared templates");
        // The file uses the user-dirs format. Desktop becomes $HOME/Bureau, and Templates is an
        // absolute path. There is no Documents or Music entry, so those fall back to the defaults
        // that paths_data expects.
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // The literal is split after \xa9 because a hex escape goes on as long as hex digits
        // follow, so \xa9 would otherwise swallow the "c" of "chargements".
        dirs.write("# written by the test\n"
                   "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                   "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9"
                   "chargements\"\n"
                   "XDG_TEMPLATES_DIR=\"/opt/shared templates\"\n");
        // Closing flushes the bytes to disk before any look-up reads the file.
        dirs.close();
    }

    // 50 rows, each identifier once, and every identifier of the table distinct from the
    // others (a pasted GUID would show here).
    void tableShape() {
        // The text form of each identifier goes into a set, which drops repeats, so its size
        // equals the row count only if no identifier appears twice.
        QSet<QString> ids;
        for (const TKnownFolderCsidl& row : KnownFolderCsidlTable)
            ids.insert(GuidToString(*row.id));
        QCOMPARE(ids.size(), KnownFolderCsidlCount);
        // The same check on this file's own 52 names, so a name pasted onto the wrong constant
        // would also show.
        QSet<QString> all;
        for (const NamedFolder& f : AllFolders)
            all.insert(GuidToString(*f.id));
        QCOMPARE(all.size(), int(std::size(AllFolders)));
    }

    // The csidl column holds -1 for folders that have no row.
    void conversion_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<int>("csidl");
        // The rows whose number is not the one the name suggests, or where there is a choice.
        QTest::newRow("Desktop") << "Desktop" << true << 0;
        QTest::newRow("InternetFolder") << "InternetFolder" << true << 1;
        QTest::newRow("ControlPanelFolder") << "ControlPanelFolder" << true << 3;
        QTest::newRow("PrintersFolder") << "PrintersFolder" << true << 4;
        QTest::newRow("RecycleBinFolder") << "RecycleBinFolder" << true << 10;
        QTest::newRow("Music") << "Music" << true << 13;
        QTest::newRow("Videos") << "Videos" << true << 14;
        QTest::newRow("ComputerFolder") << "ComputerFolder" << true << 17;
        QTest::newRow("NetworkFolder") << "NetworkFolder" << true << 18;
        QTest::newRow("PublicDesktop") << "PublicDesktop" << true << 25;
        QTest::newRow("RoamingAppData") << "RoamingAppData" << true << 26;
        QTest::newRow("ProgramData") << "ProgramData" << true << 35;
        QTest::newRow("Pictures") << "Pictures" << true << 39;
        QTest::newRow("PublicDocuments") << "PublicDocuments" << true << 46;
        QTest::newRow("ResourceDir") << "ResourceDir" << true << 56;
        QTest::newRow("LocalizedResourcesDir") << "LocalizedResourcesDir" << true << 57;
        QTest::newRow("CDBurning") << "CDBurning" << true << 59;
        // A few plain ones.
        QTest::newRow("AdminTools") << "AdminTools" << true << 48;
        QTest::newRow("LocalAppData") << "LocalAppData" << true << 28;
        QTest::newRow("Templates") << "Templates" << true << 21;
        QTest::newRow("Windows") << "Windows" << true << 36;
        // No row.
        QTest::newRow("Documents") << "Documents" << false << -1;
        QTest::newRow("Downloads") << "Downloads" << false << -1;
    }

    // got starts at -1, so for the rows expecting no row this also checks that the out-value is
    // either left alone or set to -1.
    void conversion() {
        QFETCH(QString, folder);
        QFETCH(bool, hasRow);
        QFETCH(int, csidl);
        const KNOWNFOLDERID* id = FolderNamed(folder);
        // A misspelled name in the data fails here, not with a null dereference.
        QVERIFY(id);
        int got = -1;
        QCOMPARE(KnownFolderToCsidl(*id, got), hasRow);
        QCOMPARE(got, csidl);
    }

    // Covers all three answers for an identifier missing from the table: the conversion returns
    // false, the new path gives an empty string, and the old path throws with the identifier in
    // braces.
    void unknownIdentifier() {
        int got = -1;
        QVERIFY(!KnownFolderToCsidl(Unknown, got));
        QCOMPARE(GetKnownFolderPathNew(Unknown), QString());
        QCOMPARE(
            ConversionError([] { GetKnownFolderPathLegacy(Unknown); }),
            QStringLiteral("Cannot convert to CSIDL - {01234567-89AB-CDEF-0001-020304050607}"));
    }

    // The expected form is upper-case hex in braces, grouped 8-4-4-4-12.
    void guidText() {
        QCOMPARE(GuidToString(FOLDERID_Downloads),
                 QStringLiteral("{374DE290-123F-4565-9164-39C4925E467B}"));
        QCOMPARE(GuidToString(FOLDERID_Documents),
                 QStringLiteral("{FDD39AD0-238F-46AF-ADB4-6C85480369C7}"));
        // Leading zeros are kept in every group.
        QCOMPARE(GuidToString(FOLDERID_CommonPrograms),
                 QStringLiteral("{0139D44E-6AFE-49F2-8690-3DAFCAE6FFB8}"));
    }

    // The old path refuses folders without a row, with the identifier in the message.
    void legacyConversionError_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("Downloads")
            << "Downloads"
            << "Cannot convert to CSIDL - {374DE290-123F-4565-9164-39C4925E467B}";
        QTest::newRow("Documents")
            << "Documents"
            << "Cannot convert to CSIDL - {FDD39AD0-238F-46AF-ADB4-6C85480369C7}";
    }

    // The lambdas capture the pointer by value, and folder must be one of AllFolders, because id
    // is dereferenced unchecked.
    void legacyConversionError() {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        const KNOWNFOLDERID* id = FolderNamed(folder);
        QCOMPARE(ConversionError([id] { GetKnownFolderPathLegacy(*id); }), message);
        // Below version 6 the choosing function takes the old path and throws the same.
        QCOMPARE(ConversionError([id] { GetKnownFolderPath(*id, 5); }), message);
        // From 6 on, the new path answers without an error.
        QCOMPARE(ConversionError([id] { GetKnownFolderPath(*id, 6); }),
                 QStringLiteral("<no error>"));
    }

    // Both paths agree where both answer, and give the desktop's folders.
    void paths_data() {
        // legacyToo is false only for Downloads and Documents, the folders with no row, because
        // the old path throws for them.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("legacyToo");
        // Data functions run after initTestCase, so these locations already reflect the temporary
        // HOME and test mode.
        const QString home = m_home.path();
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Desktop converts to 0, and its path comes from the Bureau entry in user-dirs.dirs.
        QTest::newRow("Desktop through 0") << "Desktop" << home + "/Bureau" << true;
        // Roaming application data is expected at the generic configuration location, and local
        // application data at the generic data location.
        QTest::newRow("RoamingAppData through 26") << "RoamingAppData" << config << true;
        QTest::newRow("LocalAppData")
            << "LocalAppData"
            << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) << true;
        QTest::newRow("Templates from user-dirs") << "Templates" << m_templates << true;
        QTest::newRow("Profile") << "Profile" << home << true;
        QTest::newRow("Startup") << "Startup" << config + "/autostart" << true;
        QTest::newRow("Downloads from user-dirs") << "Downloads" << m_downloads << false;
        QTest::newRow("Documents default") << "Documents" << home + "/Documents" << false;
        QTest::newRow("Music default") << "Music" << home + "/Music" << true;
        // Folders without an equivalent here.
        QTest::newRow("Windows") << "Windows" << QString() << true;
        QTest::newRow("RecycleBinFolder") << "RecycleBinFolder" << QString() << true;
        QTest::newRow("ControlPanelFolder") << "ControlPanelFolder" << QString() << true;
    }

    // Each folder is looked up through the new path, the chooser with 10, and the chooser with its
    // default argument. When legacyToo is set, it is also looked up through the old path and the
    // chooser with 5, so all routes must agree.
    void paths() {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QFETCH(bool, legacyToo);
        const KNOWNFOLDERID* id = FolderNamed(folder);
        QCOMPARE(GetKnownFolderPathNew(*id), expected);
        QCOMPARE(GetKnownFolderPath(*id, 10), expected);
        QCOMPARE(GetKnownFolderPath(*id), expected);
        if (legacyToo) {
            QCOMPARE(GetKnownFolderPathLegacy(*id), expected);
            QCOMPARE(GetKnownFolderPath(*id, 5), expected);
        }
    }

    // The running system always takes the new path: Downloads never raises there.
    void runningSystemUsesNewPath() {
        // The version check comes first. Without it, a Downloads failure here would look like a
        // wrong path instead of the old path being chosen.
        QVERIFY(SystemMajorVersion() >= 6);
        QCOMPARE(GetKnownFolderPath(FOLDERID_Downloads), m_downloads);
    }
};

// QTEST_GUILESS_MAIN builds a main on QCoreApplication. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestKnownFolders)
#include "tst_knownfolders.moc"
