/*
 * Tests TextLines, which picks a text's encoding from a leading mark or from its bytes, decodes it
 * and splits it into lines at CR, LF or CRLF, and tests the UTF-8 validator and Windows-1252 codec
 * beside it. Most tests build bytes in memory, pass them to TextLines::FromBytes and read every
 * line back by index through Count and Get. A plain byte-by-byte splitter serves as the reference
 * for the word-at-a-time scanner, at every offset and over thousands of mixed lines read in any
 * order. File tests go through LoadFromFile, and its failures are checked through the text of
 * EFOpenError.
 */
#include "platform/base/Errors.h"
#include "platform/base/TextFile.h"
#include "shared/support_filesystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

// Lets TextEncoding be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

QStringList allLines(const TextLines& t) {
    QStringList out;
    for (int i = 0; i < t.Count(); ++i)
        out << t.Get(i);
    return out;
}

// Each QChar is one UTF-16 code unit, split into its high and low byte with no mark in front; for
// example 'a' (0x0061) gives 61 00 little-endian and 00 61 big-endian, and a character beyond
// U+FFFF comes out as its two surrogate units.
QByteArray utf16(const QString& s, bool bigEndian) {
    QByteArray out;
    for (QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return out;
}

// The plainest possible splitter, to check the word-at-a-time scanner against.
QStringList referenceSplit(const QByteArray& bytes) {
    // Bytes are widened through Latin-1, so each byte is one character; this matches the
    // single-byte inputs it is given.
    QStringList out;
    QByteArray cur;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out << QString::fromLatin1(cur);
            cur.clear();
            open = false;
            // A CR followed at once by an LF is one break, so the LF is skipped rather than ending
            // a second, empty line; an LF followed by a CR is still two breaks.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    // open is true only if bytes came after the last break, so "a\n" gives one line, "\n" gives
    // one empty line and empty input gives none.
    if (open)
        out << QString::fromLatin1(cur);
    return out;
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decoding_data();
    void decoding();
    void utf8Validity_data();
    void utf8Validity();
    void windows1252RoundTrip();
    void windows1252Unmappable();
    void lineStartMarks_data();
    void lineStartMarks();
    void splitting_data();
    void splitting();
    void splittingAtEveryOffset();
    void readingInAnyOrder_data();
    void readingInAnyOrder();
    void loadFromFile();
    void openErrors_data();
    void openErrors();
};

// Each row pairs raw bytes with the encoding TextLines should report and the lines it should give.
// A leading mark decides the encoding even when the bytes after it are invalid; without a mark,
// valid UTF-8, plain ASCII included, reads as Utf8 and anything else as Windows1252.
void TestTextFile::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("lines");

    const QString polish = QStringLiteral("Wyświetlanie logów aplikacji");
    const QString chinese = QStringLiteral("显示应用程序日志");

    // The mark is not part of the first line, and the CRLF is one break.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + polish.toUtf8() + "\r\nx"
                               << TextEncoding::Utf8Bom << QStringList{polish, "x"};
    // An invalid byte behind a UTF-8 mark becomes U+FFFD; the mark keeps the encoding from falling
    // back to Windows-1252.
    QTest::newRow("utf-8 bom, invalid bytes stay utf-8")
        << QByteArray("\xEF\xBB\xBF"
                      "a\xE9")
        << TextEncoding::Utf8Bom << QStringList{QStringLiteral("a\uFFFD")};
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE") + utf16(chinese + "\r\nb\n", false)
                                  << TextEncoding::Utf16LE << QStringList{chinese, "b"};
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF") + utf16(chinese + "\rb", true)
                                  << TextEncoding::Utf16BE << QStringList{chinese, "b"};
    // The lone byte after the last whole unit cannot form a character and gives nothing.
    QTest::newRow("utf-16le odd trailing byte dropped")
        << QByteArray("\xFF\xFE") + utf16("ab\nc", false) + "\x41" << TextEncoding::Utf16LE
        << QStringList{"ab", "c"};
    // Both surrogate units stay together as one character on one line.
    QTest::newRow("utf-16le surrogate pair")
        << QByteArray("\xFF\xFE") + utf16(QStringLiteral("\U0001F600"), false)
        << TextEncoding::Utf16LE << QStringList{QStringLiteral("\U0001F600")};
    // A unit whose low byte is 0x0A is no line feed.
    QTest::newRow("utf-16le U+010A is no break")
        << QByteArray("\xFF\xFE") + utf16(QStringLiteral("a\u010Ab"), false)
        << TextEncoding::Utf16LE << QStringList{QStringLiteral("a\u010Ab")};
    // A mark alone still sets the encoding but yields no lines.
    QTest::newRow("bom only") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8Bom
                              << QStringList{};
    QTest::newRow("utf-16 bom only")
        << QByteArray("\xFF\xFE") << TextEncoding::Utf16LE << QStringList{};
    QTest::newRow("utf-8 without bom")
        << (polish + "\n" + chinese).toUtf8() << TextEncoding::Utf8 << QStringList{polish, chinese};
    QTest::newRow("ascii") << QByteArray("plain\n") << TextEncoding::Utf8 << QStringList{"plain"};
    // Without a mark these bytes are not valid UTF-8, so each byte is read as Windows-1252, where
    // 0x80 and 0x93/0x94 map to characters outside Latin-1, as the expected strings show.
    QTest::newRow("1252 euro and e acute")
        << QByteArray("\x80 caf\xE9\r\n\x93q\x94") << TextEncoding::Windows1252
        << QStringList{QStringLiteral("\u20AC caf\u00E9"), QStringLiteral("\u201Cq\u201D")};
    // A byte with no Windows-1252 character is kept as the control character of the same value, so
    // every byte decodes to something.
    QTest::newRow("1252 undefined byte kept as C1 control")
        << QByteArray("a\x81z") << TextEncoding::Windows1252
        << QStringList{QStringLiteral("a\u0081z")};
    // One bad byte after a long ASCII run (past the eight-byte fast path) still counts.
    QTest::newRow("1252 byte at the very end")
        << QByteArray(37, 'x') + "\n" + QByteArray(20, 'y') + "\xFC" << TextEncoding::Windows1252
        << QStringList{QString(37, u'x'), QString(20, u'y') + QChar(0xFC)};
    // A sequence cut short at the end makes the whole text invalid UTF-8, so E2 and 82 are read
    // one byte each as Windows-1252.
    QTest::newRow("truncated utf-8 sequence at the end")
        << QByteArray("price \xE2\x82") << TextEncoding::Windows1252
        << QStringList{QStringLiteral("price \u00E2\u201A")};
}

// Both the detected encoding and the split lines must match the row.
void TestTextFile::decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, lines);

    const TextLines t = TextLines::FromBytes(bytes);
    QCOMPARE(t.Encoding(), encoding);
    QCOMPARE(allLines(t), lines);
}

// A U+FEFF that begins a line is a character of that line: the same text reads the same from
// UTF-8, with or without the file's own mark, as from UTF-16.
void TestTextFile::lineStartMarks_data() {
    // Rows give text rather than bytes; lineStartMarks encodes each text several ways and expects
    // the same lines from all of them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    const QString mark(QChar(0xFEFF));
    QTest::newRow("mark begins the second line")
        << "a\n" + mark + "b" << QStringList{"a", mark + "b"};
    QTest::newRow("mark after a crlf") << "a\r\n" + mark + "b\r\n" << QStringList{"a", mark + "b"};
    QTest::newRow("mark after a lone cr") << "a\r" + mark + "b" << QStringList{"a", mark + "b"};
    QTest::newRow("two marks begin a line")
        << "a\n" + mark + mark + "b" << QStringList{"a", mark + mark + "b"};
    QTest::newRow("a line of one mark") << "a\n" + mark + "\nb" << QStringList{"a", mark, "b"};
    QTest::newRow("mark and a letter beyond ascii")
        << "a\n" + mark + QStringLiteral("\u00FCber")
        << QStringList{"a", mark + QStringLiteral("\u00FCber")};
    QTest::newRow("mark inside a line") << "a" + mark + "b" << QStringList{"a" + mark + "b"};
    // Behind the file's own mark, a second one is the first line's character.
    QTest::newRow("first line begins with a mark") << mark + "a\nb" << QStringList{mark + "a", "b"};
}

void TestTextFile::lineStartMarks() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // With this option a U+FEFF that begins a line stays in the line's text; the last block shows
    // that without it one such mark is dropped from each line.
    const auto report = TextLines::LineStartBom::Character;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("report.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file's own UTF-8 mark goes first, so any U+FEFF in the text follows it.
    f.write("\xEF\xBB\xBF" + text.toUtf8());
    f.close();
    // Compared with the lines that keep their marks, so LoadFromFile reads line-start marks as
    // characters, the same as the report option.
    QCOMPARE(allLines(TextLines::LoadFromFile(path)), lines);

    // The same text behind each of the three marks must split to the same lines.
    QCOMPARE(allLines(TextLines::FromBytes("\xEF\xBB\xBF" + text.toUtf8(), report)), lines);
    QCOMPARE(allLines(TextLines::FromBytes("\xFF\xFE" + utf16(text, false), report)), lines);
    QCOMPARE(allLines(TextLines::FromBytes("\xFE\xFF" + utf16(text, true), report)), lines);
    // Without a mark of its own the file's first bytes would be taken as one.
    if (!text.startsWith(QChar(0xFEFF)))
        QCOMPARE(allLines(TextLines::FromBytes(text.toUtf8(), report)), lines);

    // The settings file's lines are still read as they always were: each UTF-8 line without
    // the one mark that begins it.
    QStringList settingsLines;
    // Builds what the default option gives by removing one U+FEFF from the start of each line;
    // "two marks begin a line" keeps its second mark.
    for (const QString& line : lines)
        settingsLines << (line.startsWith(QChar(0xFEFF)) ? line.mid(1) : line);
    // No option given, so the default handling of line-start marks applies.
    QCOMPARE(allLines(TextLines::FromBytes("\xEF\xBB\xBF" + text.toUtf8())), settingsLines);
}

// Rows cover what UTF-8 allows: overlong forms, surrogates, code points above U+10FFFF, leads
// above F4 and a lead byte cut off at the end are all invalid, while empty input is valid.
void TestTextFile::utf8Validity_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("two-byte") << QByteArray("\xC3\xA9") << true;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC") << true;
    QTest::newRow("four-byte max") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // ASCII runs of eight bytes before and after a two-byte sequence check that the word-wide
    // ASCII check hands over correctly to the multibyte check and back.
    QTest::newRow("after 8-byte ascii run") << QByteArray("abcdefgh\xC3\xA9"
                                                          "abcdefgh")
                                            << true;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
    QTest::newRow("lead at the end") << QByteArray("abc\xC3") << false;
    QTest::newRow("bad second continuation") << QByteArray("\xE2\x82(") << false;
}

void TestTextFile::utf8Validity() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    // IsValidUtf8 answers for the whole array at once.
    QCOMPARE(IsValidUtf8(bytes), valid);
}

// All 256 bytes decode to 256 characters and encode back to the same bytes with ok set, so the
// codec maps every byte, undefined ones included, one to one.
void TestTextFile::windows1252RoundTrip() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = DecodeWindows1252(all);
    QCOMPARE(text.size(), 256);
    // Spot checks: bytes 0x80 and 0x9F map outside Latin-1, while 0xE9 keeps its Latin-1 value.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    QCOMPARE(text.at(0xE9), QChar(0x00E9));
    bool ok = false;
    QCOMPARE(EncodeWindows1252(text, &ok), all);
    QVERIFY(ok);
}

void TestTextFile::windows1252Unmappable() {
    bool ok = true;
    // Each character without a Windows-1252 byte becomes one '?', the ones around it still encode,
    // and ok turns false.
    QCOMPARE(EncodeWindows1252(QStringLiteral("a\u4E2D\u0141b"), &ok), QByteArray("a??b"));
    QVERIFY(!ok);
}

// Rows pin the break rules: a final break adds no line, yet a text that is only a break is one
// empty line; empty lines and blanks are kept; LF then CR is two breaks; CR CR LF is a CR and then
// a CRLF.
void TestTextFile::splitting_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("no break") << QByteArray("a") << QStringList{"a"};
    QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("mixed") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("final lf adds no line") << QByteArray("a\n") << QStringList{"a"};
    QTest::newRow("final crlf adds no line") << QByteArray("a\r\n") << QStringList{"a"};
    QTest::newRow("final cr adds no line") << QByteArray("a\r") << QStringList{"a"};
    QTest::newRow("only a break") << QByteArray("\n") << QStringList{""};
    QTest::newRow("empty lines kept") << QByteArray("a\n\n\nb") << QStringList{"a", "", "", "b"};
    QTest::newRow("lf cr is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines with crlf") << QByteArray("\r\n\r\n") << QStringList{"", ""};
    QTest::newRow("blanks kept") << QByteArray("  a \t\n") << QStringList{"  a \t"};
}

// The second and third checks widen each byte to one UTF-16 unit through Latin-1, so the 16-bit
// splitter must follow the same rules in both byte orders.
void TestTextFile::splitting() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(allLines(TextLines::FromBytes(bytes)), lines);
    // The same text as UTF-16 splits the same way.
    QCOMPARE(allLines(TextLines::FromBytes(QByteArray("\xFF\xFE") +
                                           utf16(QString::fromLatin1(bytes), false))),
             lines);
    QCOMPARE(allLines(TextLines::FromBytes(QByteArray("\xFE\xFF") +
                                           utf16(QString::fromLatin1(bytes), true))),
             lines);
}

// Breaks of every kind at every position within and across eight-byte words.
void TestTextFile::splittingAtEveryOffset() {
    // For each break kind and each width from 0 to 18, line n has width+n letters, so nine growing
    // lines move every break through each offset of an eight-byte word; with width 0 and "\n" the
    // text begins "\nb\ncc\n". The "tail" leaves the last line without a break.
    static const char* const breaks[] = {"\n", "\r", "\r\n", "\n\n", "\r\r\n"};
    for (const char* br : breaks) {
        for (int width = 0; width < 19; ++width) {
            QByteArray bytes;
            for (int line = 0; line < 9; ++line) {
                bytes += QByteArray(width + line, char('a' + line));
                bytes += br;
            }
            bytes += "tail";
            const TextLines t = TextLines::FromBytes(bytes);
            QCOMPARE(allLines(t), referenceSplit(bytes));
        }
    }
}

void TestTextFile::readingInAnyOrder_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // Lines of every length, empty runs and mixed breaks, long enough to span many of the
    // positions that are kept.
    QByteArray text;
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 != 0)
            text += "line " + QByteArray::number(i) + ' ' + QByteArray(i % 13, 'x');
        text += i % 5 == 0 ? "\r\n" : i % 11 == 0 ? "\r" : "\n";
    }
    // Expected lines come from the reference splitter, not from a hand-written list.
    const QStringList lines = referenceSplit(text);
    QTest::newRow("8-bit") << text << lines;
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE") + utf16(QString::fromLatin1(text), false)
                            << lines;
    // No CR is followed by an LF, so 2000 CRs are 2000 empty lines.
    QTest::newRow("only CRs") << QByteArray(2000, '\r') << QStringList(2000, QString());
}

void TestTextFile::readingInAnyOrder() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const TextLines t = TextLines::FromBytes(bytes);
    // The count is checked apart from the lines so a mismatch is reported as one.
    QCOMPARE(t.Count(), expected.size());
    QCOMPARE(allLines(t), expected);
    // Backwards, by strides that cross the kept positions, and the same line twice.
    for (int i = t.Count() - 1; i >= 0; --i)
        QCOMPARE(t.Get(i), expected[i]);
    // Each stride starts at step%7, so the strides start on different lines, and each line is read
    // twice in a row to show a repeated read gives the same text.
    for (int step : {255, 256, 257, 1000}) {
        for (int i = step % 7; i < t.Count(); i += step) {
            QCOMPARE(t.Get(i), expected[i]);
            QCOMPARE(t.Get(i), expected[i]);
        }
    }
    // An index outside 0 to Count()-1 gives an empty string.
    QCOMPARE(t.Get(t.Count()), QString());
    QCOMPARE(t.Get(-1), QString());

    // Runs of empty lines, counted from any line and in any order, leave reading as it was.
    for (int from : {0, t.Count() - 1, 7, 1, 2000, 6, t.Count()}) {
        int run = 0;
        while (from + run < expected.size() && expected[from + run].isEmpty())
            ++run;
        QCOMPARE(t.EmptyLinesFrom(from), run);
        // Reading the first line after the run checks that counting empty lines leaves later reads
        // correct.
        if (from + run < t.Count())
            QCOMPARE(t.Get(from + run), expected[from + run]);
    }
}

// The file's mark is not part of the first line, the final CRLF adds no line, and C3 BC decodes to
// ü.
void TestTextFile::loadFromFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("report.txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF"
            "first\r\nzweite \xC3\xBC\r\n");
    f.close();

    const TextLines t = TextLines::LoadFromFile(path);
    QCOMPARE(allLines(t), (QStringList{"first", QStringLiteral("zweite \u00FC")}));
}

// The kind column chooses what to put at the path; for the directory and permission cases only the
// prefix is fixed.
void TestTextFile::openErrors_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: any reason, as long as one is given

    QTest::newRow("missing file") << "missing"
                                  << "No such file or directory";
    QTest::newRow("directory") << "directory"
                               << "";
    // A pipe would block the open until someone writes to it.
    QTest::newRow("fifo") << "fifo"
                          << "Not a regular file";
    QTest::newRow("no permission") << "unreadable"
                                   << "";
}

void TestTextFile::openErrors() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("report.txt");
    // Set up only for the unreadable case; if it cannot be made active the row is skipped with its
    // reason.
    std::optional<vt_test::Unprivileged> nobody;
    if (kind == "directory") {
        path = dir.path();
    } else if (kind == "fifo") {
        // The fifo is created with owner read and write, and loading must refuse it with "Not a
        // regular file".
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == "unreadable") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Leaves the owner write permission only, so the file exists but cannot be read.
        QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
        nobody.emplace(QStringList{dir.path()});
        if (!nobody->Active())
            QSKIP(qPrintable(nobody->Why()));
    }

    // Every open failure message starts with this prefix, naming the path in quotes.
    const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(path);
    try {
        TextLines::LoadFromFile(path);
        // LoadFromFile must throw; getting here fails the row.
        QFAIL("no error raised");
    } catch (const EFOpenError& e) {
        // An empty reason accepts any text after the prefix, as long as there is some.
        if (reason.isEmpty()) {
            QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
            QVERIFY2(e.message().size() > prefix.size(), qPrintable(e.message()));
        } else {
            QCOMPARE(e.message(), prefix + reason);
        }
    }
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
