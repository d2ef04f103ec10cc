// Reading labels, colours and the column table from the settings file.

#include "common/PaletteColors.h"
#include "common/uLabels.h"
#include "platform/base/TextFile.h"
#include "platform/grid/StringGrid.h"
#include "viewer/logic/uLogReader.h"
#include "viewer/logic/uSettings.h"

#include "shared/support_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each test shares one temporary directory and one settings file path; init() deletes that file
// before every test, so a test sees a file only after it calls write().
class TestSettings : public QObject {
    Q_OBJECT

private:
    // Kept for the whole test case so that m_ini stays valid between tests; initTestCase fails at
    // once if the folder could not be made.
    QTemporaryDir m_dir;
    // Set once in initTestCase and passed to every reader under test, so all tests read the same
    // file name.
    QString m_ini;

    // Hands the UTF-8 bytes of content to vt_test::writeFile for m_ini; tests that need other
    // encodings build the bytes themselves.
    void write(const QString& content) { vt_test::writeFile(m_ini, content.toUtf8()); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath(QStringLiteral("vantreel.ini"));
    }

    // Qt Test runs init() before each test function, so a test that writes nothing reads a missing
    // file rather than an earlier test's content.
    void init() { QFile::remove(m_ini); }

    // Only the text after the last dot of the executable's file name is replaced by "ini", and a
    // name with no dot gets ".ini" added; the dot in the folder "v.1" is not counted, so
    // "/opt/v.1/viewer.v2.bin" gives "viewer.v2.ini".
    void pathIsBuiltAndItsFolderCreated_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << "/opt/bin/vantreel"
                                      << "vantreel.ini";
        QTest::newRow("extension replaced") << "/opt/bin/Vantreel.exe"
                                            << "Vantreel.ini";
        QTest::newRow("last dot only") << "/opt/v.1/viewer.v2.bin"
                                       << "viewer.v2.ini";
    }

    // The root is two levels below the temporary folder and does not exist yet, so the final check
    // shows SettingsFilePath creates every missing folder up to root/maker.example.
    void pathIsBuiltAndItsFolderCreated() {
        QFETCH(QString, exe);
        QFETCH(QString, name);
        const QString root = m_dir.filePath(QStringLiteral("config/deeper"));
        const QString path = SettingsFilePath(root, QStringLiteral("maker.example"), exe);
        QCOMPARE(path, root + QStringLiteral("/maker.example/") + name);
        QVERIFY(QDir(root + QStringLiteral("/maker.example")).exists());
    }

    // InitColumns is called with true here, and with no file it yields the built-in titles and
    // field names, no hidden column and left alignment everywhere; colours and header labels also
    // come from the built-in tables.
    void withoutAFileEverythingIsBuiltIn() {
        tyColums columns(ColumnCount);
        SetDefaultFieldDescr(columns);
        InitColumns(m_ini, columns, true);
        for (int i = 0; i < ColumnCount; ++i) {
            QCOMPARE(columns[i].Title, DefaultColumnTitle(i));
            QCOMPARE(columns[i].FieldDescr, DefaultFieldDescr(i));
            QCOMPARE(columns[i].Hidden, false);
            // A missing Alignement key reads as "Left", whatever the built-in alignment.
            QCOMPARE(columns[i].HAlign, taLeftJustify);
        }
        tyColors colors;
        LoadColors(m_ini, colors);
        QVERIFY(colors == DefaultColors());
        QCOMPARE(colors.S.B, PaletteGreen);
        QCOMPARE(colors.E.F, PaletteRed);
        // With no file, ReadHeaderLabel falls back to the built-in header title of language l, for
        // every name in LanguageNames().
        for (int l = 0; l < LanguageCount; ++l)
            QCOMPARE(ReadHeaderLabel(m_ini, LanguageNames()[l]), BuiltinLabel(ID_HEADER, l));
    }

    // Each row gives the file content, the column to check and its expected title, field name,
    // hidden flag and alignment. Only the exact word "Right" or "Center" changes the alignment
    // here: "center" in lower case and an empty value keep the column's built-in alignment.
    void columnValues_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("align");
        QTest::newRow("right") << "[Column07]\nAlignement=Right\n"
                               << 7 << "Ms"
                               << "Position" << false << int(taRightJustify);
        // Storing column 7 leaves column 6 untouched, so only the section named for a column
        // affects it.
        QTest::newRow("neighbour of a stored column") << "[Column07]\nAlignement=Right\n"
                                                      << 6 << "User"
                                                      << "User" << false << int(taLeftJustify);
        QTest::newRow("lower-case word keeps the built-in centre")
            << "[Column00]\nAlignement=center\n"
            << 0 << "Log number"
            << "LogNumber" << false << int(taCenter);
        QTest::newRow("empty word keeps the built-in centre")
            << "[Column00]\nAlignement=\n"
            << 0 << "Log number"
            << "LogNumber" << false << int(taCenter);
        QTest::newRow("empty word on a left column") << "[Column01]\nAlignement=\n"
                                                     << 1 << "External ID"
                                                     << "ExternalID" << false << int(taLeftJustify);
        // Any non-zero integer hides the column, so both 1 and 2 give true.
        QTest::newRow("hidden 1") << "[Column03]\nHidden=1\n"
                                  << 3 << "Subobject"
                                  << "Subobject" << true << int(taLeftJustify);
        QTest::newRow("hidden 2") << "[Column03]\nHidden=2\n"
                                  << 3 << "Subobject"
                                  << "Subobject" << true << int(taLeftJustify);
        // "True" does not parse as an integer, so the column stays visible.
        QTest::newRow("hidden True is no integer") << "[Column03]\nHidden=True\n"
                                                   << 3 << "Subobject"
                                                   << "Subobject" << false << int(taLeftJustify);
        // An empty stored Title is used as it is, and the built-in title does not come back.
        QTest::newRow("empty title stays empty") << "[Column10]\nTitle=\n"
                                                 << 10 << ""
                                                 << "MessageID" << false << int(taLeftJustify);
        // The section "[column11]" and the key "title" are matched in lower case, and " Number "
        // is read as "Number", so names are matched regardless of case and values are trimmed.
        QTest::newRow("stored field name and title")
            << "[column11]\ntitle = Number \nFieldDescr=Nr\nAlignement=Center\n"
            << 11 << "Number"
            << "Nr" << false << int(taCenter);
    }

    // The built-in field names are set first, then InitColumns reads the file over them; QTEST
    // compares each value with the column of the current data row.
    void columnValues() {
        QFETCH(QString, ini);
        QFETCH(int, column);
        write(ini);
        tyColums columns(ColumnCount);
        SetDefaultFieldDescr(columns);
        InitColumns(m_ini, columns, true);
        QTEST(columns[column].Title, "title");
        QTEST(columns[column].FieldDescr, "field");
        QTEST(columns[column].Hidden, "hidden");
        QTEST(int(columns[column].HAlign), "align");
    }

    // Passing false makes InitColumns restore Title, Hidden and HAlign to the built-ins while
    // leaving FieldDescr and TextMaxtWidth as they were. The stored "Title=Stored" for column 2 is
    // ignored.
    void initColumnsWithoutTheFileRestoresOnlyItsOwnFields() {
        write(QStringLiteral("[Column02]\nTitle=Stored\n"));
        tyColums columns(ColumnCount);
        for (int i = 0; i < ColumnCount; ++i) {
            // The fifth value is TextMaxtWidth; i * 3 gives each column its own value, so the test
            // can show that none was overwritten.
            columns[i] = {QStringLiteral("t"), QStringLiteral("f%1").arg(i), true, taRightJustify,
                          i * 3};
        }
        InitColumns(m_ini, columns, false);
        for (int i = 0; i < ColumnCount; ++i) {
            QCOMPARE(columns[i].Title, DefaultColumnTitle(i));
            QCOMPARE(columns[i].Hidden, false);
            QCOMPARE(columns[i].HAlign, DefaultColumnAlignment(i));
            QCOMPARE(columns[i].FieldDescr, QStringLiteral("f%1").arg(i));
            QCOMPARE(columns[i].TextMaxtWidth, i * 3);
        }
        // An empty vector is grown to ColumnCount entries rather than left empty.
        tyColums empty;
        InitColumns(m_ini, empty, false);
        QCOMPARE(empty.size(), ColumnCount);
    }

    // Values are read as integers in C style: "0x" or "0X" means hexadecimal, so "0X00FF00" gives
    // 0xFF00 (65280). Plain digits are decimal, a minus sign is kept (-5), and a word keeps the
    // built-in colour. The lower-case "[colors]" and "sb" still match.
    void colours_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("sb");
        QTest::addColumn<int>("wf");
        QTest::newRow("hexadecimal") << "[Colors]\nSB=0xFF\n" << 0xFF << int(clBlack);
        QTest::newRow("upper-case prefix") << "[colors]\nsb=0X00FF00\n" << 0xFF00 << int(clBlack);
        QTest::newRow("decimal") << "[Colors]\nSB=255\nWF=16777215\n" << 255 << int(clWhite);
        QTest::newRow("no integer") << "[Colors]\nSB=green\n" << int(PaletteGreen) << int(clBlack);
        QTest::newRow("negative") << "[Colors]\nSB=-5\n" << -5 << int(clBlack);
    }

    // WF is absent in most rows, so it must stay at clBlack. Group A is never in the file and has
    // to equal the built-in value.
    void colours() {
        QFETCH(QString, ini);
        write(ini);
        tyColors colors;
        LoadColors(m_ini, colors);
        QTEST(int(colors.S.B), "sb");
        QTEST(int(colors.W.F), "wf");
        QCOMPARE(colors.A, DefaultColors().A);
    }

    // The file holds only German keys. Any other language, including "english" and "Klingon", gets
    // FormatUnknownTitle once a file exists, unlike the built-in fallback seen when there is no
    // file.
    void labels() {
        write(QStringLiteral("[ID_HEADER]\nGerman=Protokolle\n[ID_OBJECT]\nGerman=Obj\n"));
        QCOMPARE(ReadHeaderLabel(m_ini, QStringLiteral("German")), QStringLiteral("Protokolle"));
        QCOMPARE(ReadHeaderLabel(m_ini, QStringLiteral("english")),
                 QString::fromLatin1(FormatUnknownTitle));
        QCOMPARE(ReadHeaderLabel(m_ini, QStringLiteral("Klingon")),
                 QString::fromLatin1(FormatUnknownTitle));
        // The built-in table is not changed by what the file holds.
        QCOMPARE(BuiltinLabel(ID_HEADER, 2), QStringLiteral("Anwendungsprotokolle anzeigen"));

        // Object comes from the file's ID_OBJECT section, while LogNumber and DateTimeUser are
        // missing there and come from the same built-in German labels as BuiltinLabel(…, 2).
        TLabels l;
        LoadLabels(m_ini, QStringLiteral("German"), l);
        QCOMPARE(l.Object, QStringLiteral("Obj"));
        QCOMPARE(l.LogNumber, QStringLiteral("Protokollnummer"));
        QCOMPARE(l.DateTimeUser, QStringLiteral("Datum/Uhrzeit/Benutzer"));

        // The five strings are in field order: LogNumber is first and DateTimeUser fifth. Loading
        // "german" in lower case leaves all of them as given.
        TLabels kept{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                     QStringLiteral("d"), QStringLiteral("e")};
        LoadLabels(m_ini, QStringLiteral("german"), kept);
        QCOMPARE(kept.LogNumber, QStringLiteral("a"));
        QCOMPARE(kept.DateTimeUser, QStringLiteral("e"));
    }

    // A file written by the configuration dialog (UTF-8), then touched by hand: a comment typed
    // in a Latin-1 editor, and the Spanish title saved as Windows-1252. Every title still reads
    // right, so reports whose title holds letters beyond ASCII are still recognised.
    void reportsRecognisedBesideWindows1252Lines_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("Polish") << "Polish";
        QTest::newRow("Portuguese") << "Portuguese";
        QTest::newRow("Chinese") << "Chinese";
        QTest::newRow("Spanish, its own line in Windows-1252") << "Spanish";
    }

    void reportsRecognisedBesideWindows1252Lines() {
        QFETCH(QString, language);
        // The file starts with a comment line in a single-byte encoding. Only the Spanish header
        // line is written through EncodeWindows1252, and every other line is UTF-8.
        QByteArray ini = "; r\xE9glages\n[ID_HEADER]\n";
        for (int l = 0; l < LanguageCount; ++l) {
            const QString key = LanguageNames()[l] + u'=' + BuiltinLabel(ID_HEADER, l);
            ini += (LanguageNames()[l] == "Spanish" ? EncodeWindows1252(key) : key.toUtf8()) + '\n';
        }
        ini += "[ID_LOG_NUMBER]\n";
        for (int l = 0; l < LanguageCount; ++l)
            ini += (LanguageNames()[l] + u'=' + BuiltinLabel(ID_LOG_NUMBER, l)).toUtf8() + '\n';
        // Confirms that the Spanish title really sits in the file in single-byte form, so the test
        // would fail if EncodeWindows1252 gave UTF-8.
        QVERIFY(ini.contains("Spanish=Visualizar logs de aplicaci\xF3n\n"));
        vt_test::writeFile(m_ini, ini);

        // Index of the language under test; the report below uses that language's built-in texts.
        const int lang = LanguageIndex(language);
        // A short report: the first line holds the language's header title between a date and a
        // number, and the fifth line holds its log-number label followed by 42. The last line is
        // one message row.
        const QStringList report{
            QStringLiteral("03.11.2026          ") + BuiltinLabel(ID_HEADER, lang) +
                QStringLiteral("          1"),
            QString(),
            QStringLiteral("Client 100"),
            QString(60, u'-'),
            BuiltinLabel(ID_LOG_NUMBER, lang) + QStringLiteral("          42"),
            QStringLiteral("|  3|E|Posting failed          |F5        |042 |")};
        // The host sends every label lookup to this test's settings file, so the reader can
        // recognise the language only through what the file holds.
        TLogReaderHost host;
        host.ReadHeaderLabel = [this](const QString& l) { return ReadHeaderLabel(m_ini, l); };
        host.LoadLabels = [this](const QString& l, TLabels& labels) {
            LoadLabels(m_ini, l, labels);
        };
        StringGrid grid;
        tyColums columns(ColumnCount);
        TLogReader reader(grid, columns, host);
        const TextLines text = TextLines::FromBytes(report.join(u'\n').toUtf8());
        // Loaded means the header title was matched to a language. The log-number label then came
        // from LoadLabels, and 42 was placed in grid cell (0, 1).
        QCOMPARE(reader.Run(text), TLogReader::Result::Loaded);
        QCOMPARE(reader.Langue(), language);
        QCOMPARE(reader.Labels().LogNumber, BuiltinLabel(ID_LOG_NUMBER, lang));
        QCOMPARE(grid.Cells(0, 1), QStringLiteral("42"));
    }

    // Checks fixed characters at fixed language indexes, then every label of every language: none
    // is empty and none has leading or trailing white space. The ID_NO_MESSAGE label ends with a
    // full stop only for language 1.
    void builtInLabelCharacters() {
        // Characters that are easy to get wrong in the built-in table.
        QCOMPARE(BuiltinLabel(ID_LOG_NUMBER, 5).at(1), QChar(0x00BA));
        QCOMPARE(BuiltinLabel(ID_HEADER, 1).count(QChar(0x0027)), 1);
        QCOMPARE(BuiltinLabel(ID_DATE_TIME_USER, 7), QStringLiteral("日期/时间/用户"));
        QVERIFY(BuiltinLabel(ID_SUB_OBJECT, 6).startsWith(BuiltinLabel(ID_OBJECT, 6)));
        for (int l = 0; l < LanguageCount; ++l) {
            for (int id = 0; id < LabelIdCount; ++id) {
                const QString t = BuiltinLabel(id, l);
                QVERIFY(!t.isEmpty());
                QCOMPARE(t.trimmed(), t);
                if (id == ID_NO_MESSAGE)
                    QCOMPARE(t.endsWith(QLatin1Char('.')), l == 1);
            }
        }
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication only, since these tests open no widget.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
