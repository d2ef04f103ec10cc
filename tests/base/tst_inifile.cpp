/*
 * Tests IniFile, a reader and writer of sectioned key=value settings files, from the outside: each
 * test writes fixture bytes into a fresh temporary folder, builds an IniFile on the path and
 * checks what ReadString, ReadInteger and ReadBool return and what bytes the Write calls leave on
 * disk. The read tests cover trimming, case-blind lookup, first match winning for keys and
 * sections, number parsing, value length and per-line encoding. The write tests cover where lines
 * go, which bytes stay untouched, how failures come back as EWriteError, and that a failed or
 * uncommitted save leaves both the file and the object's view of it as they were. IniFile::Update
 * groups several writes into one save made by Commit. Tests that need permissions to bind run
 * under vt_test::Unprivileged and are skipped when it is not active.
 */
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vt_test::readAll;
using vt_test::writeFile;

// Holds a section "[Colors]" with the usual keys, a second section, a comment, a duplicate key
// and a duplicate section, so that each read rule has something to bite on.
const QByteArray kFixture = "; written by hand\n"
                            "[Colors]\n"
                            "SF=16777215\n"
                            "  SB  =  0xFF  \n"
                            "WF=\t-12\t\n"
                            "EF=\n"
                            "EB=True\n"
                            "AF=12abc\n"
                            "AB=0x\n"
                            "IF=2147483647\n"
                            "IB=2147483648\n"
                            "XF=-2147483648\n"
                            "XB=0xFFFFFFFF\n"
                            "YF=0x1FFFFFFFF\n"
                            "YB=+7\n"
                            "ZF=0XaB\n"
                            "ZB=0xG1\n"
                            "SF=1\n"
                            "\n"
                            "[column00]\n"
                            "Title=Log = number\n"
                            "Hidden=2\n"
                            "Alignement=center\n"
                            "[Column01]\n"
                            "Hidden=0\n"
                            "Only=here\n"
                            "[COLUMN00]\n"
                            "Title=second section\n"
                            "Extra=never read\n"
                            "not a key line\n";

// Builds UTF-16 bytes by hand: the byte order mark, then each UTF-16 code unit of s as two bytes,
// high byte first when bigEndian and low byte first otherwise. For example 'A' (0x0041) becomes 00
// 41 big-endian and 41 00 little-endian. A character outside the basic plane comes out as its two
// surrogate units, because iterating a QString yields code units.
QByteArray utf16(const QString& s, bool bigEndian) {
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar c : s) {
        // Casting to char keeps only the low eight bits of each shifted or masked half.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// Lists regular files, hidden and system ones included, but no folders. Tests compare this list
// with the expected names to show that a save left no temporary file beside the settings.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Each private slot is a Qt Test function, and a slot named X_data supplies the rows that X runs,
// once per row.
class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function and before every data row, so each one starts
    // in an empty folder.
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void longValueIsCut();
    void missingOrUnreadableFileReadsAsEmpty();
    void encodings_data();
    void encodings();

    void writes_data();
    void writes();
    void writtenValuesReadBack();
    void lineBreakInValueCannotAddKeys();
    void rewriteOfUtf16FileKeepsOtherValues();
    void failedWrite_data();
    void failedWrite();
    void unreadableFileIsNeverReplaced_data();
    void unreadableFileIsNeverReplaced();
    void readErrorIsNeverReplaced();
    void deviceInItsPlaceIsNotWrittenInto();
    void symbolicLinkIsKept_data();
    void symbolicLinkIsKept();
    void readOnlyFolderWritableFile();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void updateSavesOnce();
    void failedUpdateChangesNothing();
    void updateWithoutCommitChangesNothing();

private:
    // Replaced in init. Dropping the previous QTemporaryDir removes its folder and whatever the
    // last row left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Names a settings file that does not exist until a test writes it.
    QString m_path;
};

void TestIniFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("vantreel.ini");
}

void TestIniFile::readString_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // kFixture holds SF twice, 16777215 first and 1 near the end of [Colors]; the first one is
    // read.
    QTest::newRow("first of a duplicate key wins") << "Colors"
                                                   << "SF"
                                                   << "16777215";
    QTest::newRow("blanks around key and value dropped") << "Colors"
                                                         << "SB"
                                                         << "0xFF";
    QTest::newRow("tabs around value dropped") << "Colors"
                                               << "WF"
                                               << "-12";
    // Lookup ignores case in both section and key names: COLORS finds [Colors] and sb finds SB.
    QTest::newRow("section and key in other case") << "COLORS"
                                                   << "sb"
                                                   << "0xFF";
    // EF= exists with nothing after the '=', so the empty string comes back rather than the
    // default passed in.
    QTest::newRow("present but empty is empty, not the default") << "Colors"
                                                                 << "EF"
                                                                 << "";
    // Only the first '=' splits the key from the value. The blanks around the inner '=' survive
    // because only the ends of the value are trimmed.
    QTest::newRow("value holding '='") << "Column00"
                                       << "Title"
                                       << "Log = number";
    QTest::newRow("missing key") << "Colors"
                                 << "Title"
                                 << "<default>";
    QTest::newRow("missing section") << "Column07"
                                     << "Title"
                                     << "<default>";
    QTest::newRow("key of another section") << "Column00"
                                            << "Only"
                                            << "<default>";
    // [column00] and [COLUMN00] are one name in different case. Only the first is searched, so
    // Extra, which sits in the second, is not found.
    QTest::newRow("first of a duplicate section wins") << "Column00"
                                                       << "Extra"
                                                       << "<default>";
    // The comment line yields no key, even when its whole text is asked for.
    QTest::newRow("comment is no key") << "Colors"
                                       << "; written by hand"
                                       << "<default>";
}

// Every row writes the fixture again, since init gives each row a fresh, empty folder.
void TestIniFile::readString() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeFile(m_path, kFixture);
    const IniFile ini(m_path);
    QCOMPARE(ini.ReadString(section, key, "<default>"), expected);
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    // No fixture key holds this default, so a row that expects it shows the text was refused
    // rather than read.
    const int def = -77;
    QTest::newRow("decimal") << "SF" << 16777215;
    QTest::newRow("hex after 0x") << "SB" << 255;
    QTest::newRow("hex after 0X, mixed case digits") << "ZF" << 0xAB;
    QTest::newRow("negative") << "WF" << -12;
    QTest::newRow("plus sign") << "YB" << 7;
    QTest::newRow("largest") << "IF" << 2147483647;
    // The literal 2147483648 does not fit an int, so the value is formed as long long and then
    // cast, giving the smallest int.
    QTest::newRow("smallest") << "XF" << int(-2147483648LL);
    // 0xFFFFFFFF is 4294967295, above the int range, yet eight hex digits are taken as a 32-bit
    // pattern, which is -1 as an int.
    QTest::newRow("eight hex digits fill 32 bits") << "XB" << -1;
    // 2147483648 is one above the largest int, so the decimal is refused and -77 comes back.
    QTest::newRow("decimal out of range") << "IB" << def;
    // 0x1FFFFFFFF has nine hex digits, more than 32 bits hold, so it is refused too.
    QTest::newRow("hex out of range") << "YF" << def;
    QTest::newRow("empty") << "EF" << def;
    QTest::newRow("word") << "EB" << def;
    // 12abc: a number must fill the whole trimmed value, and a valid prefix is not enough.
    QTest::newRow("trailing garbage") << "AF" << def;
    // "0x" with no digit after it, or with a non-hex digit as in 0xG1, is read as neither hex nor
    // decimal.
    QTest::newRow("0x alone is no hex") << "AB" << def;
    QTest::newRow("no hex digit") << "ZB" << def;
    QTest::newRow("missing") << "QQ" << def;
}

// All keys are read from [Colors] with the default -77, the same def that the rows use.
void TestIniFile::readInteger() {
    QFETCH(QString, key);
    QFETCH(int, expected);
    writeFile(m_path, kFixture);
    QCOMPARE(IniFile(m_path).ReadInteger("Colors", key, -77), expected);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // The rows show that ReadBool follows integer reading: any nonzero integer, hex or negative
    // included, is true, and 0 is false.
    QTest::newRow("2 is true") << "Column00"
                               << "Hidden" << false << true;
    QTest::newRow("0 is false") << "Column01"
                                << "Hidden" << true << false;
    QTest::newRow("negative is true") << "Colors"
                                      << "WF" << false << true;
    QTest::newRow("hex is an integer too") << "Colors"
                                           << "SB" << false << true;
    // EB=True is not an integer, so the word is not understood and the default comes back. The
    // next row shows the same thing with the other default.
    QTest::newRow("True gives the default false") << "Colors"
                                                  << "EB" << false << false;
    QTest::newRow("True gives the default true") << "Colors"
                                                 << "EB" << true << true;
    QTest::newRow("empty gives the default") << "Colors"
                                             << "EF" << true << true;
    QTest::newRow("missing gives the default") << "Column07"
                                               << "Hidden" << false << false;
}

void TestIniFile::readBool() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    writeFile(m_path, kFixture);
    QCOMPARE(IniFile(m_path).ReadBool(section, key, def), expected);
}

// Builds one value of 3000 characters and one whose cut point lands between the halves of a
// surrogate pair. Both must come back no longer than IniFile::MaxValueLength.
void TestIniFile::longValueIsCut() {
    // \U0001F600 is one code point but two UTF-16 units, so its high half sits at index 2046,
    // right after the 2046 'a's.
    const QString longText = QString(2046, u'a') + QStringLiteral("\U0001F600") + "tail";
    writeFile(m_path, ("[S]\nlong=" + QString(3000, u'x') + "\nemoji=" + longText + "\n").toUtf8());
    const IniFile ini(m_path);
    // The 3000 x's come back cut to exactly MaxValueLength x's.
    QCOMPARE(ini.ReadString("S", "long", ""), QString(IniFile::MaxValueLength, u'x'));
    // The cut falls inside a surrogate pair: the lone half is not handed out.
    QCOMPARE(ini.ReadString("S", "emoji", ""), QString(2046, u'a'));
}

// A missing file, a file in a missing folder and a folder given as the file all read like an empty
// file: every call returns its default.
void TestIniFile::missingOrUnreadableFileReadsAsEmpty() {
    QCOMPARE(IniFile(m_dir->filePath("none.ini")).ReadString("S", "k", "d"), QString("d"));
    QCOMPARE(IniFile(m_dir->filePath("no/such/folder.ini")).ReadInteger("S", "k", 5), 5);
    QCOMPARE(IniFile(m_dir->path()).ReadBool("S", "k", true), true);
}

void TestIniFile::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Both texts contain non-ASCII characters, so a wrong decoding would change them.
    const QString polish = QStringLiteral("Wyświetlanie logów aplikacji");
    const QString chinese = QStringLiteral("显示应用程序日志");
    const QString body = "[ID_HEADER]\r\nPolish=" + polish + "\r\nChinese=" + chinese + "\r\n";
    // The test function reads both keys and joins them with '|', which is the form each row's
    // expected value takes.
    const QString both = polish + u'|' + chinese;

    QTest::newRow("utf-8") << body.toUtf8() << both;
    // The UTF-8 mark at the start is skipped and does not become part of the first section's name.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + body.toUtf8() << both;
    // utf16 writes the whole body, CRLF line ends included, behind the mark for its byte order.
    QTest::newRow("utf-16le bom") << utf16(body, false) << both;
    QTest::newRow("utf-16be bom") << utf16(body, true) << both;
    // These bytes are not valid UTF-8, so each byte is taken as Windows-1252: 0xE9 is é and 0x80
    // is the euro sign. Chinese= is empty here, hence nothing after the '|'.
    QTest::newRow("windows-1252") << QByteArray("[ID_HEADER]\nPolish=caf\xE9 \x80\nChinese=\n")
                                  << QStringLiteral("caf\u00E9 \u20AC|");

    // Each line is decided on its own: a stray Latin-1 byte garbles no other line.
    QTest::newRow("latin-1 comment beside utf-8 labels")
        << QByteArray("; r\xE9glages\r\n") + body.toUtf8() << both;
    // A mark at the file start does not make every line UTF-8: the Latin-1 comment after it is
    // read on its own, and the UTF-8 lines that follow stay intact.
    QTest::newRow("latin-1 comment after a utf-8 bom")
        << QByteArray("\xEF\xBB\xBF; r\xE9glages\n") + body.toUtf8() << both;
    // A Windows-1252 Polish line and a UTF-8 Chinese line share one file, and each is decoded its
    // own way.
    QTest::newRow("windows-1252 line among utf-8 lines")
        << QByteArray("[ID_HEADER]\nPolish=caf\xE9 \x80\nChinese=") + chinese.toUtf8() + "\n"
        << QStringLiteral("caf\u00E9 \u20AC|") + chinese;
    // A lead byte whose sequence is cut by the line end is not valid UTF-8, so that line falls
    // back to Windows-1252: 0xC5 is Å, and 0xE6 0x98 become æ and the small tilde U+02DC.
    QTest::newRow("utf-8 sequence cut at the line's end")
        << QByteArray("[ID_HEADER]\nPolish=\xC5\nChinese=\xE6\x98\n")
        << QStringLiteral("\u00C5|\u00E6\u02DC");
    // Two files joined end to end leave a UTF-8 mark in front of [ID_HEADER]. The mark is skipped,
    // so the section header is still recognised.
    QTest::newRow("mark of a joined file at a line start")
        << QByteArray("[A]\nk=1\n\xEF\xBB\xBF[ID_HEADER]\nPolish=p\nChinese=c\n")
        << QStringLiteral("p|c");
}

// The object is built only after the bytes are on disk, and a key it fails to find shows as '?' in
// the joined result.
void TestIniFile::encodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    writeFile(m_path, bytes);
    const IniFile ini(m_path);
    QCOMPARE(ini.ReadString("ID_HEADER", "Polish", "?") + u'|' +
                 ini.ReadString("ID_HEADER", "Chinese", "?"),
             expected);
}

void TestIniFile::writes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // A comment, two sections and a blank line between them, so each row can show which lines a
    // write moves and which it keeps byte for byte.
    const QByteArray file = "; keep me\n"
                            "[A]\n"
                            "one = 1\n"
                            "two=2\n"
                            "\n"
                            "[B]\n"
                            "x=y\n";

    // Section a and key ONE find [A] and one. The line is rewritten as one=11, with the file's own
    // spelling and no blanks around '=', and every other line stays as it was.
    QTest::newRow("change keeps place, key spelling and all other lines")
        << file << "a"
        << "ONE"
        << "11" << QByteArray("; keep me\n[A]\none=11\ntwo=2\n\n[B]\nx=y\n");
    // A new key goes after the last key line of its section, not after the blank line that ends
    // the section.
    QTest::newRow("new key after the section's last key, before the blank line")
        << file << "A"
        << "three"
        << "3" << QByteArray("; keep me\n[A]\none = 1\ntwo=2\nthree=3\n\n[B]\nx=y\n");
    // An empty value still writes the key, as z=.
    QTest::newRow("new key in the last section")
        << file << "B"
        << "z"
        << "" << QByteArray("; keep me\n[A]\none = 1\ntwo=2\n\n[B]\nx=y\nz=\n");
    // A section that is not in the file is appended at the end, together with its key.
    QTest::newRow("new section at the end")
        << file << "C"
        << "k"
        << "v" << QByteArray("; keep me\n[A]\none = 1\ntwo=2\n\n[B]\nx=y\n[C]\nk=v\n");
    // [A] has no keys, so k=v goes straight after its header, before [B].
    QTest::newRow("new key in an empty section") << QByteArray("[A]\n[B]\nx=y\n") << "A"
                                                 << "k"
                                                 << "v" << QByteArray("[A]\nk=v\n[B]\nx=y\n");
    // Only the first k is changed, matching the read rule that the first of a duplicate wins.
    QTest::newRow("first of a duplicate key is changed") << QByteArray("[A]\nk=1\nk=2\n") << "A"
                                                         << "k"
                                                         << "3" << QByteArray("[A]\nk=3\nk=2\n");
    // An empty "before" means no file is created first. The write then makes the file with only
    // the section and the key.
    QTest::newRow("new file") << QByteArray() << "Colors"
                              << "SF"
                              << "16777215" << QByteArray("[Colors]\nSF=16777215\n");

    // A line read as Windows-1252 is written back with its own bytes, not re-encoded.
    const QByteArray mixed = "; r\xE9glages\n"
                             "[ID_HEADER]\n"
                             "Polish=" +
                             QStringLiteral("Wyświetlanie logów aplikacji").toUtf8() +
                             "\n"
                             "Chinese=" +
                             QStringLiteral("显示应用程序日志").toUtf8() +
                             "\n"
                             "Spanish=Visualizar logs de aplicaci\xF3n\n"
                             "[Colors]\n"
                             "SF=1\n";
    // Only the SF line changes; the 0xE9 and 0xF3 bytes on the other lines come out unchanged.
    QTest::newRow("windows-1252 lines kept beside a changed key")
        << mixed << "Colors"
        << "SF"
        << "2" << QByteArray(mixed).replace("SF=1", "SF=2");
    // English=Logs lands after the Spanish line, the last key of [ID_HEADER], and the Windows-1252
    // lines around it keep their bytes.
    QTest::newRow("windows-1252 lines kept beside a new key")
        << mixed << "ID_HEADER"
        << "English"
        << "Logs" << QByteArray(mixed).replace("n\n[Colors]", "n\nEnglish=Logs\n[Colors]");
    // A line that is changed is written as UTF-8, so the new é becomes C3 A9 and the old E9 byte
    // is gone with the old value.
    QTest::newRow("changed windows-1252 line written as utf-8")
        << QByteArray("[A]\nk=caf\xE9\n") << "A"
        << "k" << QStringLiteral("th\u00E9") << QByteArray("[A]\nk=th\xC3\xA9\n");
    // The line already reads as café, so it keeps its blanks and its Windows-1252 byte.
    QTest::newRow("value the line already reads leaves it as it is")
        << QByteArray("[A]\nk = caf\xE9 \n") << "A"
        << "k" << QStringLiteral("caf\u00E9") << QByteArray("[A]\nk = caf\xE9 \n");
    // The value, with a blank before it and a tab after it, trims to 1, which the line already
    // holds, so nothing is rewritten.
    QTest::newRow("same value with other blanks leaves the line as it is")
        << QByteArray("[A]\none = 1\n") << "a"
        << "ONE"
        << " 1\t" << QByteArray("[A]\none = 1\n");
    // The rewrite uses LF line ends and writes no mark, so both the CRLF pairs and the leading
    // UTF-8 mark disappear.
    QTest::newRow("crlf file written with lf, bom dropped")
        << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << "A"
        << "k" << QStringLiteral("\u00E9") << QByteArray("[A]\nk=\xC3\xA9\n");
}

void TestIniFile::writes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    // The path stays empty for the new-file row.
    if (!before.isEmpty())
        writeFile(m_path, before);
    IniFile ini(m_path);
    ini.WriteString(section, key, value);
    // The bytes on disk right after this single write show that it was saved at once, with no
    // Update.
    QCOMPARE(readAll(m_path), after);
    // Blanks around a value are not read back.
    QCOMPARE(ini.ReadString(section, key, "<default>"), value.trimmed());
}

// Writes values of each kind into a file that does not exist yet, then checks the exact bytes and
// reads them back through a second object.
void TestIniFile::writtenValuesReadBack() {
    {
        // This object lives only in this block. Each single write has saved already, so the file
        // is complete when the block ends.
        IniFile ini(m_path);
        ini.WriteInteger("Colors", "SB", 6918445);
        ini.WriteInteger("Colors", "EF", -5);
        // Booleans are written as 1 and 0.
        ini.WriteBool("Column03", "Hidden", true);
        ini.WriteBool("Column04", "Hidden", false);
        ini.WriteString("ID_HEADER", "Chinese", QStringLiteral("显示应用程序日志"));
        // The blanks around a written value reach the file, but a read trims them, so French reads
        // back as Afficher.
        ini.WriteString("ID_HEADER", "French", "  Afficher  ");
    }
    QCOMPARE(readAll(m_path), QByteArray("[Colors]\nSB=6918445\nEF=-5\n"
                                         "[Column03]\nHidden=1\n[Column04]\nHidden=0\n"
                                         "[ID_HEADER]\nChinese=") +
                                  QStringLiteral("显示应用程序日志").toUtf8() +
                                  "\nFrench=  Afficher  \n");
    const IniFile again(m_path);
    QCOMPARE(again.ReadInteger("Colors", "SB", 0), 6918445);
    QCOMPARE(again.ReadInteger("Colors", "EF", 0), -5);
    QCOMPARE(again.ReadBool("Column03", "Hidden", false), true);
    QCOMPARE(again.ReadBool("Column04", "Hidden", true), false);
    QCOMPARE(again.ReadString("ID_HEADER", "Chinese", ""), QStringLiteral("显示应用程序日志"));
    QCOMPARE(again.ReadString("ID_HEADER", "French", ""), QString("Afficher"));
}

// Each line break character in a value is written as a blank: \n gives one blank and \r\n gives
// two. The value therefore reads back as 'Logs [Colors]  SF=255', and no [Colors] section appears.
void TestIniFile::lineBreakInValueCannotAddKeys() {
    IniFile ini(m_path);
    ini.WriteString("ID_HEADER", "English", "Logs\n[Colors]\r\nSF=255");
    const IniFile again(m_path);
    QCOMPARE(again.ReadInteger("Colors", "SF", -1), -1);
    QCOMPARE(again.ReadString("ID_HEADER", "English", ""), QString("Logs [Colors]  SF=255"));
}

// One write changes a UTF-16LE file. After the rewrite the Polish value, with its non-ASCII
// letter, must still read correctly.
void TestIniFile::rewriteOfUtf16FileKeepsOtherValues() {
    writeFile(m_path, utf16(QStringLiteral("[ID_HEADER]\r\nPolish=Wyświetlanie\r\n"), false));
    IniFile(m_path).WriteString("ID_HEADER", "English", "Display");
    const IniFile again(m_path);
    QCOMPARE(again.ReadString("ID_HEADER", "Polish", ""), QStringLiteral("Wyświetlanie"));
    QCOMPARE(again.ReadString("ID_HEADER", "English", ""), QString("Display"));
}

// Each reason is the system's text for the error the save meets: a missing folder, a folder in
// place of the file, a name that is too long, and a file with no write permission.
void TestIniFile::failedWrite_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing folder"
                                    << "No such file or directory";
    QTest::newRow("path is a folder") << "folder"
                                      << "Is a directory";
    // The file name leaves no room for a temporary name beside it, so the replacement fails:
    // the old file must survive whole.
    QTest::newRow("replacement fails") << "long name"
                                       << "File name too long";
    QTest::newRow("read-only file") << "read-only"
                                    << "Permission denied";
}

void TestIniFile::failedWrite() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // In the rows that create a file, it must still hold these bytes after the failed write.
    const QByteArray original = "[A]\nk=old\n";
    QString path;
    if (kind == "missing folder") {
        path = m_dir->filePath("absent/vantreel.ini");
    } else if (kind == "folder") {
        path = m_dir->filePath("sub");
        QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    } else if (kind == "long name") {
        path = m_dir->filePath(QString(250, u'v'));
        writeFile(path, original);
    } else {
        path = m_path;
        writeFile(path, original);
        // Only the owner may read. Root ignores this permission, which is why the guard below is
        // needed.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    }

    // The guard covers the whole temporary folder. When it is not active, the row is skipped with
    // its reason instead of passing for the wrong cause.
    vt_test::Unprivileged as({m_dir->path()});
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));
    IniFile ini(path);
    try {
        ini.WriteString("A", "k", "new");
        QFAIL("no error raised");
    } catch (const EWriteError& e) {
        // The message joins the path and the reason as "Unable to write to <path>. <reason>".
        QCOMPARE(e.message(), QStringLiteral("Unable to write to %1. %2").arg(path, reason));
    }
    if (kind == "missing folder") {
        // The failed save must not create the missing folder, and the object still holds nothing
        // for k.
        QVERIFY(!QFileInfo::exists(m_dir->filePath("absent")));
        QCOMPARE(ini.ReadString("A", "k", "<default>"), QString("<default>"));
    } else if (kind == "folder") {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        QCOMPARE(readAll(path), original);
        // What the object holds stays what the file holds.
        QCOMPARE(ini.ReadString("A", "k", ""), QString("old"));
    }
    // Only files are counted: no row may leave a temporary file behind, and the two folder rows
    // leave no file at all.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(),
             kind == "missing folder" || kind == "folder" ? 0 : 1);
}

void TestIniFile::unreadableFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no read permission") << "write-only"
                                        << "Permission denied";
    QTest::newRow("not a regular file") << "fifo"
                                        << "Not a regular file";
}

// A file that exists but cannot be read must not be replaced by a save built from an empty view of
// it, whether the save comes from a single write or from an Update's Commit.
void TestIniFile::unreadableFileIsNeverReplaced() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QByteArray original = "[A]\nk=old\nother=keep\n";
    if (kind == "fifo") {
        // A named pipe stands where the file should be, so the expected reason is that it is not a
        // regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    } else {
        writeFile(m_path, original);
        // Write permission only, so the owner can write to the file but cannot read it.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    }
    vt_test::Unprivileged as({m_dir->path()});
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));

    IniFile ini(m_path);
    // The object could not read the file, so it gives the default for a key the file does hold.
    QCOMPARE(ini.ReadString("A", "other", "<default>"), QString("<default>"));
    const QString expected =
        QStringLiteral("Unable to write to %1. The file could not be read: %2").arg(m_path, reason);
    try {
        ini.WriteString("A", "k", "new");
        QFAIL("a single write replaced the unread file");
    } catch (const EWriteError& e) {
        QCOMPARE(e.message(), expected);
    }
    // An Update must be refused in the same way, whether the throw comes at one of its writes or
    // at Commit.
    try {
        IniFile::Update update(ini);
        ini.WriteString("A", "k", "new");
        ini.WriteInteger("B", "n", 1);
        update.Commit();
        QFAIL("an update replaced the unread file");
    } catch (const EWriteError& e) {
        QCOMPARE(e.message(), expected);
    }
    // The guard is restored before the checks, which change permissions and read the file back.
    as.Restore();

    QCOMPARE(filesIn(m_dir->path()), QStringList{"vantreel.ini"});
    if (kind == "fifo") {
        QVERIFY(!QFileInfo(m_path).isFile());
    } else {
        // The mask keeps the owner, group and other bits of QFileDevice::Permissions and drops the
        // current-user bits. The file must still be write-only, so the failed saves did not touch
        // its mode.
        QCOMPARE(QFileInfo(m_path).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::WriteOwner);
        // Read permission is added back only so the bytes can be compared.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readAll(m_path), original);
    }
}

void TestIniFile::readErrorIsNeverReplaced() {
    // A file that opens but fails while it is read: the start of a process's memory cannot be
    // read (an input/output error), so it stands in for a failing disk.
    const QString path = QStringLiteral("/proc/self/mem");
    // The test is skipped where /proc/self/mem is absent or is not a regular file.
    if (!QFileInfo(path).isFile())
        QSKIP("no /proc/self/mem here to give a read error");
    IniFile ini(path);
    // The read failed, so the object holds nothing and gives the default.
    QCOMPARE(ini.ReadString("A", "k", "<default>"), QString("<default>"));
    try {
        ini.WriteString("A", "k", "new");
        QFAIL("no error raised");
    } catch (const EWriteError& e) {
        // The reason is strerror(EIO), turned into a QString through the local 8-bit encoding.
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1. The file could not be read: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(EIO))));
    }
}

// The name came to lead to a device after the file was read: a save would pour the settings
// into it and report success, so it is refused and the link left alone.
void TestIniFile::deviceInItsPlaceIsNotWrittenInto() {
    const QString device = QStringLiteral("/dev/null");
    if (!QFileInfo(device).exists())
        QSKIP("no /dev/null here");
    // Built while nothing is at the path, so the object starts empty.
    IniFile ini(m_path);
    // The link is made after the object, so the object's read saw no file.
    QCOMPARE(::symlink(QFile::encodeName(device).constData(), QFile::encodeName(m_path)), 0);
    try {
        ini.WriteString("A", "k", "new");
        QFAIL("the settings went into a device");
    } catch (const EWriteError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1. Not a regular file").arg(m_path));
    }
    // The link still points at the device, and no other file was made in the folder.
    QCOMPARE(QFile::symLinkTarget(m_path), device);
    QCOMPARE(ini.ReadString("A", "k", "<default>"), QString("<default>"));
    QCOMPARE(filesIn(m_dir->path()), QStringList{"vantreel.ini"});
}

void TestIniFile::symbolicLinkIsKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("relative link") << "relative";
    QTest::newRow("absolute link") << "absolute";
    QTest::newRow("link to a link") << "chain";
    QTest::newRow("link to a file not made yet") << "dangling";
}

// Each row puts a link at the settings path and checks that a save goes into the file at the
// link's end, leaving every link and the target's mode as they were.
void TestIniFile::symbolicLinkIsKept() {
    QFETCH(QString, kind);
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    const QString target = m_dir->filePath("real/settings.ini");
    if (kind != "dangling") {
        writeFile(target, "; mine\n[A]\nk=old\n");
        // Owner read and write plus group read, a mode that is checked again after the saves.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup));
    }
    const QString link = m_dir->filePath("vantreel.ini");
    // The relative rows link by a path relative to the link's folder, and the absolute row uses
    // the full path.
    const QByteArray pointsTo =
        kind == "absolute" ? QFile::encodeName(target) : QByteArray("real/settings.ini");
    if (kind == "chain") {
        // A chain: vantreel.ini points to middle.ini, which points to the real file.
        QCOMPARE(::symlink("real/settings.ini", QFile::encodeName(m_dir->filePath("middle.ini"))),
                 0);
        QCOMPARE(::symlink("middle.ini", QFile::encodeName(link)), 0);
    } else {
        QCOMPARE(::symlink(pointsTo.constData(), QFile::encodeName(link)), 0);
    }

    IniFile ini(link);
    {
        IniFile::Update update(ini);
        ini.WriteString("A", "k", "new");
        ini.WriteString("B", "x", "y");
        update.Commit();
    }
    // A single write after the Update, so that both ways of saving go through the link.
    ini.WriteBool("B", "z", true);

    QVERIFY(QFileInfo(link).isSymLink());
    // For the chain, symLinkTarget gives the first hop, so the target seen from vantreel.ini is
    // middle.ini.
    QCOMPARE(QFile::encodeName(QFile::symLinkTarget(link)),
             QFile::encodeName(kind == "chain" ? m_dir->filePath("middle.ini") : target));
    // For a dangling link the save creates the target, so it holds only the written lines.
    const QByteArray after = kind == "dangling" ? QByteArray("[A]\nk=new\n[B]\nx=y\nz=1\n")
                                                : QByteArray("; mine\n[A]\nk=new\n[B]\nx=y\nz=1\n");
    QCOMPARE(readAll(target), after);
    if (kind != "dangling")
        QCOMPARE(QFileInfo(target).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Nothing but the target is in its folder, so no temporary file was left beside it.
    QCOMPARE(filesIn(m_dir->filePath("real")), QStringList{"settings.ini"});
}

// The folder only allows reading and searching, so the file cannot be replaced within it, while
// the file itself stays writable.
void TestIniFile::readOnlyFolderWritableFile() {
    const QString folder = m_dir->filePath("locked");
    QVERIFY(QDir(m_dir->path()).mkdir("locked"));
    const QString path = folder + "/vantreel.ini";
    // A 300-character value makes the later short text smaller than the old file, so a write in
    // place must drop the old file's tail.
    writeFile(path, "[A]\nk=old\nlong=" + QByteArray(300, 'x') + "\n");
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    vt_test::Unprivileged as({m_dir->path()});
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));

    IniFile ini(path);
    {
        IniFile::Update update(ini);
        ini.WriteString("A", "k", "new");
        ini.WriteString("A", "long", "short");
        update.Commit();
    }
    // No x is left after "short": the file was cut to the new length.
    QCOMPARE(readAll(path), QByteArray("[A]\nk=new\nlong=short\n"));
    QCOMPARE(IniFile(path).ReadString("A", "k", ""), QString("new"));

    // Written in place, the file cannot be replaced whole: when the new text does not fit, the
    // old one is put back.
    {
        // While the limit object lives, a write of 10000 characters is expected to fail.
        vt_test::FileSizeLimit limit(4096);
        try {
            ini.WriteString("A", "long", QString(10000, u'y'));
            QFAIL("no error raised");
        } catch (const EWriteError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Unable to write to %1").arg(path)),
                     qPrintable(e.message()));
        }
    }
    // The old text is back, both in the file and in the object, and no other file appeared in the
    // folder.
    QCOMPARE(readAll(path), QByteArray("[A]\nk=new\nlong=short\n"));
    QCOMPARE(ini.ReadString("A", "long", ""), QString("short"));
    QCOMPARE(filesIn(folder), QStringList{"vantreel.ini"});

    // A folder that takes no file and no file there: nothing can be written.
    IniFile other(folder + "/other.ini");
    // Creating other.ini needs write permission on the folder, which the folder does not grant.
    QVERIFY_THROWS_EXCEPTION(EWriteError, other.WriteString("A", "k", "v"));
    as.Restore();
    // Write permission is given back to the folder so the temporary folder can be removed.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
}

void TestIniFile::failedWriteKeepsOldFile_data() {
    QTest::addColumn<bool>("viaLink");
    QTest::newRow("file") << false;
    QTest::newRow("symbolic link") << true;
}

// A save too large for the limit fails with "File too large". It must leave the old file and the
// object's values as they were, and in the link row the link itself as well.
void TestIniFile::failedWriteKeepsOldFile() {
    QFETCH(bool, viaLink);
    const QByteArray original = "[A]\nk=old\n";
    writeFile(m_dir->filePath("real.ini"), original);
    // In the link row the object is given vantreel.ini, a link that points to real.ini.
    const QString path = viaLink ? m_path : m_dir->filePath("real.ini");
    if (viaLink)
        QCOMPARE(::symlink("real.ini", QFile::encodeName(m_path)), 0);

    IniFile ini(path);
    {
        vt_test::FileSizeLimit limit(4096);
        try {
            ini.WriteString("A", "k", QString(10000, u'n'));
            QFAIL("no error raised");
        } catch (const EWriteError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Unable to write to %1. File too large").arg(path));
        }
    }
    QCOMPARE(readAll(m_dir->filePath("real.ini")), original);
    QCOMPARE(ini.ReadString("A", "k", ""), QString("old"));
    QCOMPARE(QFileInfo(path).isSymLink(), viaLink);
    // The link row holds the link and real.ini, the other row only real.ini; neither has a
    // temporary file.
    QCOMPARE(filesIn(m_dir->path()).size(), viaLink ? 2 : 1);
}

// Writes made inside an Update are held until the outermost Commit and then saved together.
void TestIniFile::updateSavesOnce() {
    const QByteArray original = "[A]\nk=old\n";
    writeFile(m_path, original);
    IniFile ini(m_path);
    {
        IniFile::Update update(ini);
        ini.WriteString("A", "k", "new");
        ini.WriteInteger("Colors", "SF", 255);
        {
            // An inner update goes with the outer one.
            IniFile::Update inner(ini);
            // The inner Commit does not save: the file is still checked as the original below.
            ini.WriteBool("Column00", "Hidden", true);
            inner.Commit();
        }
        QCOMPARE(readAll(m_path), original);
        // Reads during the update see its writes.
        QCOMPARE(ini.ReadInteger("Colors", "SF", 0), 255);
        QCOMPARE(ini.ReadBool("Column00", "Hidden", false), true);
        update.Commit();
    }
    // After the one save, all three sections appear in the order they were first written.
    QCOMPARE(readAll(m_path), QByteArray("[A]\nk=new\n[Colors]\nSF=255\n[Column00]\nHidden=1\n"));
    // Later single writes save at once again.
    ini.WriteString("A", "k", "later");
    QCOMPARE(IniFile(m_path).ReadString("A", "k", ""), QString("later"));
}

// A Commit that fails after many writes must undo every one of them, both in the file and in the
// object.
void TestIniFile::failedUpdateChangesNothing() {
    const QByteArray original = "[A]\nk=old\n";
    writeFile(m_path, original);
    QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
    vt_test::Unprivileged as({m_dir->path()});
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));

    IniFile ini(m_path);
    try {
        IniFile::Update update(ini);
        // Fifty new keys in a new section, so that a partial save or a partial undo would show.
        for (int i = 0; i < 50; ++i)
            ini.WriteInteger("Many", QString::number(i), i);
        ini.WriteString("A", "k", "new");
        update.Commit();
        QFAIL("no error raised");
    } catch (const EWriteError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to %1. Permission denied").arg(m_path));
    }
    QCOMPARE(readAll(m_path), original);
    QCOMPARE(ini.ReadString("A", "k", ""), QString("old"));
    // Many/0 was never saved, so the object must not keep it.
    QCOMPARE(ini.ReadInteger("Many", "0", -1), -1);
    QCOMPARE(filesIn(m_dir->path()), QStringList{"vantreel.ini"});
}

// Leaving the scope without Commit drops the held writes.
void TestIniFile::updateWithoutCommitChangesNothing() {
    const QByteArray original = "[A]\nk=old\n";
    writeFile(m_path, original);
    IniFile ini(m_path);
    {
        IniFile::Update update(ini);
        ini.WriteString("A", "k", "new");
    }
    QCOMPARE(readAll(m_path), original);
    QCOMPARE(ini.ReadString("A", "k", ""), QString("old"));
    // The object is no longer in an update: a write saves at once.
    ini.WriteString("A", "k", "again");
    QCOMPARE(readAll(m_path), QByteArray("[A]\nk=again\n"));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
