// The version parse and compare, the update descriptor, the release notes' line breaks, the
// file names taken from the descriptor and the executable, and the about box's addresses.

#include "about/logic/uAboutLinks.h"
#include "about/logic/uUpdateCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// A string literal's bytes, NULs included.
template <qsizetype N> QByteArray Bytes(const char (&text)[N]) {
    // N counts the terminating NUL, so N - 1 drops only that one byte. Bytes("a\0b") has N = 4 and
    // gives 3 bytes, whereas building a QByteArray from a plain char pointer would stop at the
    // first NUL.
    return QByteArray(text, N - 1);
}

// Builds a version from its four parts in order. It is used for expected values and for the
// running version 1.3.2019.306 in versionCompare.
TFileVersion V(quint16 a, quint16 b, quint16 c, quint16 d) {
    TFileVersion v;
    v.Parts = {a, b, c, d};
    return v;
}

} // namespace

// This declaration lets QTest::addColumn and QFETCH carry TFileVersion values.
Q_DECLARE_METATYPE(TFileVersion)

class TestUpdateCheck : public QObject {
    Q_OBJECT

private:
    // One folder for every descriptor; writeDescriptor reuses a single file name inside it.
    QTemporaryDir m_dir;

    // The file is truncated on each call, so a test only sees its own content. It returns an empty
    // string if the file cannot be opened. f closes when it goes out of scope, which flushes the
    // bytes before the caller reads them.
    QString writeDescriptor(const QByteArray& content) {
        const QString path = m_dir.filePath(QStringLiteral("descriptor.tmp"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(content);
        return path;
    }

private Q_SLOTS:
    // Decimal or hex with a $, x, X, 0x or 0X prefix is accepted after leading blanks and one
    // sign. Trailing characters, overflow past 32 bits, and an empty or bare prefix all fall back
    // to the default. "$1F" gives 31, and "-$10" gives -16.
    void integerConversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "2019" << 2019;
        QTest::newRow("leading blanks") << "  \t42" << 42;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("minus") << "-1" << -1;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("x hex") << "x10" << 16;
        QTest::newRow("X hex") << "Xff" << 255;
        QTest::newRow("0x hex") << "0x7FFFFFFF" << 2147483647;
        QTest::newRow("0X hex") << "0XaB" << 171;
        QTest::newRow("signed hex") << "-$10" << -16;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        // The value is written as -2147483647 - 1 because 2147483648 does not fit an int, so the
        // literal -2147483648 would be a minus applied to a wider type.
        QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
        QTest::newRow("one past largest") << "2147483648" << 0;
        QTest::newRow("one past smallest") << "-2147483649" << 0;
        QTest::newRow("hex past largest") << "$80000000" << 0;
        QTest::newRow("many digits") << "99999999999999999999999" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("prefix only") << "x" << 0;
        QTest::newRow("0x only") << "0x" << 0;
        // Leading blanks are skipped, but a trailing one rejects the whole text.
        QTest::newRow("trailing blank") << "12 " << 0;
        QTest::newRow("trailing text") << "12a" << 0;
        QTest::newRow("hex digit in decimal") << "1F" << 0;
        QTest::newRow("dotted") << "4.5" << 0;
        QTest::newRow("double sign") << "--1" << 0;
    }

    // The fallback passed is 0, so every rejected text in the data expects 0.
    void integerConversion() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(TextToInt32Or(text, 0), value);
    }

    // The first number is the major and the last is the build, with missing middle parts left at
    // 0, so "2.1" is 2.0.0.1. Parts keep their low 16 bits: 70000 - 65536 = 4464, and -1 becomes
    // 65535. A part that is not a 32-bit integer, like "4.5" or 3000000000, becomes 0.
    void versionParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TFileVersion>("version");
        QTest::newRow("four numbers") << "1.3.2019.306" << V(1, 3, 2019, 306);
        QTest::newRow("two numbers") << "2.1" << V(2, 0, 0, 1);
        QTest::newRow("one number") << "7" << V(0, 0, 0, 7);
        QTest::newRow("two point zero") << "2.0" << V(2, 0, 0, 0);
        QTest::newRow("one point four") << "1.4" << V(1, 0, 0, 4);
        QTest::newRow("low 16 bits") << "70000.0.0.0" << V(4464, 0, 0, 0);
        QTest::newRow("65536 wraps") << "65536.1.0.0" << V(0, 1, 0, 0);
        QTest::newRow("minus one") << "-1.0.0.0" << V(65535, 0, 0, 0);
        QTest::newRow("remainder no integer") << "1.2.3.4.5" << V(1, 2, 3, 0);
        QTest::newRow("lone x") << "1.2.x.4" << V(1, 2, 0, 4);
        QTest::newRow("hex parts") << "$A.0x10.x1F.0" << V(10, 16, 31, 0);
        QTest::newRow("blanks before parts") << " 1. 2. 3. 4" << V(1, 2, 3, 4);
        QTest::newRow("empty") << "" << V(0, 0, 0, 0);
        QTest::newRow("empty parts") << "..." << V(0, 0, 0, 0);
        QTest::newRow("out of range part") << "3000000000.1.1.1" << V(0, 1, 1, 1);
    }

    void versionParse() {
        QFETCH(QString, text);
        QFETCH(TFileVersion, version);
        const TFileVersion parsed = ParseVersion(text);
        // Comparing the formatted text makes a failing QCOMPARE print both versions readably.
        QCOMPARE(FormatVersion(parsed), FormatVersion(version));
    }

    void versionCompare_data() {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<bool>("newer");
        // Against a running 1.3.2019.306.
        QTest::newRow("same") << "1.3.2019.306" << false;
        QTest::newRow("next build") << "1.3.2019.307" << true;
        QTest::newRow("older build") << "1.3.2019.305" << false;
        QTest::newRow("two point zero") << "2.0" << true;
        QTest::newRow("one point four reads 1.0.0.4") << "1.4" << false;
        QTest::newRow("minor decides over build") << "1.4.0.0" << true;
        QTest::newRow("release decides over build") << "1.3.2018.9999" << false;
        QTest::newRow("minus one reads 65535") << "-1.0.0.0" << true;
        QTest::newRow("65536 wraps to 0") << "65536.9.0.0" << false;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("garbage") << "new!" << false;
    }

    void versionCompare() {
        QFETCH(QString, announced);
        QFETCH(bool, newer);
        QCOMPARE(IsNewerVersion(ParseVersion(announced), V(1, 3, 2019, 306)), newer);
    }

    // Parts are compared as unsigned 16-bit values from the first part on, so 65535 wins over
    // 65534 even when every later part is at its maximum. Equal versions are not newer, including
    // 0.0.0.0.
    void compareIsUnsignedAndStrict() {
        QVERIFY(IsNewerVersion(V(65535, 0, 0, 0), V(65534, 65535, 65535, 65535)));
        QVERIFY(!IsNewerVersion(V(65535, 0, 0, 0), V(65535, 0, 0, 0)));
        QVERIFY(!IsNewerVersion(V(0, 0, 0, 0), V(0, 0, 0, 0)));
        QVERIFY(IsNewerVersion(V(0, 0, 0, 1), V(0, 0, 0, 0)));
    }

    // section(0, 2) keeps the first three dot-separated parts of the running version, and these
    // must begin the VANTREEL_VERSION text.
    void runningVersionIsTheCompiledOne() {
        QCOMPARE(GetExeVersion(), FormatVersion(RunningVersion()));
        QCOMPARE(GetExeVersion().split(QLatin1Char('.')).size(), 4);
        QVERIFY(QStringLiteral(VANTREEL_VERSION)
                    .startsWith(GetExeVersion().section(QLatin1Char('.'), 0, 2)));
    }

    // Section and key names come in mixed case with CRLF line ends. The value loses its trailing
    // blank, and the escaped \n in DESCR stays as two literal characters until ExpandLineBreaks
    // handles it.
    void descriptorKeysIgnoreCase() {
        const QString path = writeDescriptor("[FILE1]\r\nNewVersion = 2.0.1.5 \r\n"
                                             "[Update]\r\nDESCR=First\\nSecond\r\n"
                                             "[action]\r\nRunBefore=C:\\dist\\Setup.exe\r\n");
        const TUpdateDescriptor d = ReadUpdateDescriptor(path);
        QCOMPARE(d.NewVersion, QStringLiteral("2.0.1.5"));
        QCOMPARE(d.Descr, QStringLiteral("First\\nSecond"));
        QCOMPARE(d.RunBefore, QStringLiteral("C:\\dist\\Setup.exe"));
    }

    // Keys absent from their section, a DESCR under a different section, and a file that does not
    // exist all leave every field empty.
    void descriptorMissingKeysAreEmpty() {
        const QString path = writeDescriptor("[file1]\nother=1\n[somewhere]\ndescr=not here\n");
        const TUpdateDescriptor d = ReadUpdateDescriptor(path);
        QVERIFY(d.NewVersion.isEmpty());
        QVERIFY(d.Descr.isEmpty());
        QVERIFY(d.RunBefore.isEmpty());
        const TUpdateDescriptor none = ReadUpdateDescriptor(m_dir.filePath(QStringLiteral("no")));
        QVERIFY(none.NewVersion.isEmpty() && none.Descr.isEmpty() && none.RunBefore.isEmpty());
    }

    // A value ends at its first NUL; what stands behind it on the line is not part of it.
    void descriptorValuesEndAtNul_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("newVersion");
        QTest::addColumn<QString>("descr");
        QTest::addColumn<QString>("runBefore");
        // ".new" stands after the NUL, so only the path before it is read.
        QTest::newRow("installer name")
            << Bytes("[action]\nrunbefore=C:\\dist\\Install.exe\0.new\n") << ""
            << ""
            << "C:\\dist\\Install.exe";
        QTest::newRow("every key")
            << Bytes("[file1]\nnewversion=2.0\0.9\n[update]\ndescr=First\0Second\n"
                     "[action]\nrunbefore=\0Setup.exe\n")
            << "2.0"
            << "First"
            << "";
        // A NUL on an unrelated key's line does not stop reading the lines after it.
        QTest::newRow("NUL in another key's line")
            << Bytes("[action]\nother=a\0b\nrunbefore=Setup.exe\n") << ""
            << ""
            << "Setup.exe";
    }

    void descriptorValuesEndAtNul() {
        QFETCH(QByteArray, content);
        QFETCH(QString, newVersion);
        QFETCH(QString, descr);
        QFETCH(QString, runBefore);
        // This confirms that Bytes kept the NULs, since otherwise the rows would not test
        // anything.
        QVERIFY(content.contains('\0'));
        const TUpdateDescriptor d = ReadUpdateDescriptor(writeDescriptor(content));
        QCOMPARE(d.NewVersion, newVersion);
        QCOMPARE(d.Descr, descr);
        QCOMPARE(d.RunBefore, runBefore);
    }

    void descriptorValuesAreCut() {
        const QByteArray longNotes(3000, 'n');
        // 3000 characters are written and 2047 come back.
        const QString path = writeDescriptor("[update]\ndescr=" + longNotes + "\n");
        QCOMPARE(ReadUpdateDescriptor(path).Descr.size(), 2047);
    }

    // A backslash followed by n or N becomes a line break. In "a\\nb" the second backslash pairs
    // with n, so the first one stays as text and the result is "a\" then "b". Other escapes are
    // left as they are.
    void lineBreaks_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("both cases")
            << "First\\nSecond\\NThird" << QStringList{"First", "Second", "Third"};
        QTest::newRow("none") << "One line" << QStringList{"One line"};
        QTest::newRow("leading and trailing") << "\\nmiddle\\n" << QStringList{"", "middle", ""};
        QTest::newRow("doubled backslash") << "a\\\\nb" << QStringList{"a\\", "b"};
        QTest::newRow("other escapes kept") << "tab\\tquote\\\"" << QStringList{"tab\\tquote\\\""};
        QTest::newRow("empty") << "" << QStringList{""};
    }

    void lineBreaks() {
        QFETCH(QString, notes);
        QFETCH(QStringList, lines);
        // Splitting on '\n' turns each expanded break into a list boundary, and an empty string
        // still splits into one empty entry.
        QCOMPARE(ExpandLineBreaks(notes).split(QLatin1Char('\n')), lines);
    }

    // The name is what follows the last backslash, slash or colon. It is empty when nothing
    // remains, when it is . or .., when it starts with a dot, or when it holds a control character
    // from C0, DEL or C1.
    void installerFileName_data() {
        QTest::addColumn<QString>("runBefore");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\dist\\Install.exe"
                                      << "Install.exe";
        QTest::newRow("plain name") << "Setup.exe"
                                    << "Setup.exe";
        QTest::newRow("drive only") << "D:Setup.exe"
                                    << "Setup.exe";
        QTest::newRow("slash path") << "dist/sub/Setup.exe"
                                    << "Setup.exe";
        QTest::newRow("climbing out") << "../../Setup.exe"
                                      << "Setup.exe";
        QTest::newRow("mixed separators") << "a\\b/c:d/e\\Setup 2.exe"
                                          << "Setup 2.exe";
        QTest::newRow("trailing separator") << "C:\\dist\\"
                                            << "";
        QTest::newRow("dot") << "C:\\dist\\."
                             << "";
        QTest::newRow("dot dot") << "dist/.."
                                 << "";
        QTest::newRow("bare dot dot") << ".."
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII letters and blanks") << "C:\\dist\\Mise \u00e0 jour \u017c.exe"
                                                      << "Mise \u00e0 jour \u017c.exe";
        // The tab sits in a folder, which is discarded, so only the final name is checked.
        QTest::newRow("control character in the path only") << "C:\\di\tst\\Install.exe"
                                                            << "Install.exe";
        // Hidden names: a start-up file where Downloads is the home folder.
        QTest::newRow("hidden") << ".bashrc"
                                << "";
        QTest::newRow("hidden, climbing out") << "../../.bashrc"
                                              << "";
        QTest::newRow("hidden behind a Windows path") << "C:\\dist\\.profile"
                                                      << "";
        QTest::newRow("hidden with an extension") << "dist/.Install.exe"
                                                  << "";
        QTest::newRow("three dots") << "..."
                                    << "";
        QTest::newRow("dot inside is fine") << "Install.v2.exe"
                                            << "Install.v2.exe";
        // Control characters in the name itself.
        QTest::newRow("NUL") << QStringLiteral("Install.exe") + QChar(0) + QStringLiteral(".new")
                             << "";
        QTest::newRow("tab") << "Inst\tall.exe"
                             << "";
        QTest::newRow("line feed") << "Install\n.exe"
                                   << "";
        QTest::newRow("escape") << "\x1b[2JInstall.exe"
                                << "";
        QTest::newRow("delete") << "Install\x7f.exe"
                                << "";
        QTest::newRow("C1 control") << "Install\u0085.exe"
                                    << "";
    }

    void installerFileName() {
        QFETCH(QString, runBefore);
        QFETCH(QString, name);
        QCOMPARE(InstallerFileName(runBefore), name);
    }

    // Only the extension after the last dot of the final name is replaced with INF or CAB, and it
    // is added when there is none. The dot in the folder "v.1" is not an extension, and
    // "viewer.v2.bin" keeps "viewer.v2".
    void namesFromTheExecutable_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("package");
        QTest::newRow("no extension") << "vantreel"
                                      << "vantreel.INF"
                                      << "vantreel.CAB";
        QTest::newRow("extension") << "Vantreel.exe"
                                   << "Vantreel.INF"
                                   << "Vantreel.CAB";
        QTest::newRow("dot in a folder") << "C:\\v.1\\viewer"
                                         << "C:\\v.1\\viewer.INF"
                                         << "C:\\v.1\\viewer.CAB";
        QTest::newRow("renamed copy") << "viewer.v2.bin"
                                      << "viewer.v2.INF"
                                      << "viewer.v2.CAB";
    }

    void namesFromTheExecutable() {
        QFETCH(QString, exe);
        QFETCH(QString, descriptor);
        QFETCH(QString, package);
        QCOMPARE(DescriptorFileName(exe), descriptor);
        QCOMPARE(PackageFileName(exe), package);
    }

    // The override is cleared so the built-in host is used. Tags 1 to 3 have addresses and 0 and 4
    // are empty, and each address must also parse in StrictMode.
    void addresses() {
        SetDownloadBaseOverride(QString());
        const QString web = QStringLiteral(VANTREEL_WEB_HOST);
        QCOMPARE(DownloadBase(), QStringLiteral("https://%1/files/").arg(web));
        QCOMPARE(WebLinkAddress(1), QStringLiteral("https://%1/wiki/doku.php").arg(web));
        QCOMPARE(WebLinkAddress(3),
                 QStringLiteral("https://%1/wiki/doku.php?id=start:utils:eula").arg(web));
        QCOMPARE(WebLinkAddress(2),
                 QStringLiteral("https://%1/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=%2")
                     .arg(QStringLiteral(VANTREEL_PAYMENT_HOST),
                          QStringLiteral(VANTREEL_DONATE_BUTTON_ID)));
        QVERIFY(WebLinkAddress(0).isEmpty());
        QVERIFY(WebLinkAddress(4).isEmpty());
        for (int tag = 1; tag <= 3; ++tag)
            QVERIFY2(QUrl(WebLinkAddress(tag), QUrl::StrictMode).isValid(),
                     qPrintable(WebLinkAddress(tag)));
    }

    // The characters #, ?, & and % are percent-encoded into the path, so the URL has no query or
    // fragment and decoding returns the name unchanged. The override is cleared at the end so
    // later tests get the default base again.
    void downloadUrlEncodesTheName() {
        SetDownloadBaseOverride(QStringLiteral("http://127.0.0.1:1/files/"));
        QCOMPARE(DownloadUrl(QStringLiteral("Install.exe")),
                 QStringLiteral("http://127.0.0.1:1/files/Install.exe"));
        const QUrl url(DownloadUrl(QStringLiteral("Set up #1?&%.exe")), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("/files/Set up #1?&%.exe"));
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        SetDownloadBaseOverride(QString());
        QVERIFY(DownloadUrl(QStringLiteral("a.INF")).startsWith(QStringLiteral("https://")));
    }

    void testModeNeverReachesTheMaker() {
        SetDownloadBaseOverride(QString());
        QStandardPaths::setTestModeEnabled(true);
        const QUrl url(DownloadUrl(QStringLiteral("a.INF")));
        // Test mode is switched off before the checks, because a failing QCOMPARE returns early
        // and would otherwise leave it on for later tests.
        QStandardPaths::setTestModeEnabled(false);
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(url.path(), QStringLiteral("/files/a.INF"));
    }

    // The first two kernel numbers form the version and the third is the build, and the text after
    // a dash is ignored. Missing numbers give 0, so "4" reads as 4.0 build 0 and "unknown" as 0.0
    // build 0. The product name is kept as written, even one containing %1.
    void osDescription_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<bool>("is64");
        QTest::addColumn<QString>("text");
        QTest::newRow("debian") << "Debian GNU/Linux 12 (bookworm)"
                                << "6.1.0-18-amd64" << true
                                << "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, "
                                   "64-bit Edition)";
        QTest::newRow("32-bit") << "Some Linux"
                                << "5.10.205" << false
                                << "Some Linux (Version 5.10, Build 205, 32-bit Edition)";
        QTest::newRow("short kernel") << "X"
                                      << "4" << true << "X (Version 4.0, Build 0, 64-bit Edition)";
        QTest::newRow("unreadable kernel")
            << "Y"
            << "unknown" << true << "Y (Version 0.0, Build 0, 64-bit Edition)";
        QTest::newRow("percent in name")
            << "%1 OS"
            << "1.2.3" << true << "%1 OS (Version 1.2, Build 3, 64-bit Edition)";
    }

    void osDescription() {
        QFETCH(QString, product);
        QFETCH(QString, kernel);
        QFETCH(bool, is64);
        QFETCH(QString, text);
        QCOMPARE(OSVersionDescription(product, kernel, is64), text);
    }

    void compilerDescriptionNamesQt() {
        // The expression is static, so it is compiled once. It requires GCC or Clang, a
        // major.minor number and then ", Qt ".
        static const QRegularExpression form(QStringLiteral("^(GCC|Clang) \\d+\\.\\d+, Qt "));
        QVERIFY2(form.match(CompilerDescription()).hasMatch(), qPrintable(CompilerDescription()));
        QVERIFY(CompilerDescription().endsWith(QStringLiteral(", Qt " QT_VERSION_STR)));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
