// The report reader on lists of lines.

#include "common/uLabels.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/base/Regional.h"
#include "platform/base/TextFile.h"
#include "platform/grid/StringGrid.h"
#include "viewer/logic/uLogReader.h"
#include "viewer/logic/uSettings.h"

#include "shared/support_files.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the log reader over report texts built from lists of lines and checks what each load
// leaves: the result, the grid's rows, fixed rows, cell texts and comments, the collected header
// lines and the columns' longest text widths. A report is a title line, an empty line, a client
// line and a dash line, then log headers and message tables. run joins lines into UTF-8 bytes, and
// runBytes gives TLogReader a host whose label callbacks read the ini file of the current test and
// whose header callback fills an Outcome. init deletes that ini before every test, so only data
// rows that write one see configured titles or labels. Other tests feed the same text in four
// encodings, stop a load part way, and call ParseMessageLine directly.
const QString kTitle = QStringLiteral("03.11.2026          Display Application Logs          1");
// Sixty dashes, the line that report() puts under the client line to close the header block; "15
// dashes and 60 are dash lines, 14 are ignored" shows 15 is already enough.
const QString kDash = QString(60, QLatin1Char('-'));

// One English log header, ready to be put in front of a message table.
QStringList logHeader(const QString& number, const QString& date = QStringLiteral("03.11.2026")) {
    // Each label is padded to twenty characters, as in an export. The number fills both the log
    // number and the external ID, so logHeader("1") puts 1 and EXT-1 in columns 0 and 1. Object,
    // subobject, time and user are fixed, which is why every row expects ZOBJ, ZSUB, 14:05:09 and
    // JSMITH.
    return {QStringLiteral("Log number          ") + number,
            QStringLiteral("External ID         EXT-") + number,
            QStringLiteral("Object              ZOBJ"), QStringLiteral("Subobject           ZSUB"),
            QStringLiteral("Date/Time/User      ") + date + QStringLiteral(" 14:05:09 JSMITH")};
}

// The built-in English title comes first, so a report made here is always recognised unless an ini
// replaces that title, as in "a changed title in the settings hides the standard one".
QStringList report(const QStringList& records) {
    // The empty second line is skipped by the header block, while "Client 100" becomes a header
    // line; the dash line ends the block.
    QStringList lines{kTitle, QString(), QStringLiteral("Client 100"), kDash};
    lines += records;
    return lines;
}

// Outcome holds what a single load produced, apart from the grid and columns that the caller owns
// and passes in.
struct Outcome {
    // An error thrown by the reader has its message stored here in place of a result word, so a
    // data row can expect either a word or a message.
    QString result; // "loaded", "unrecognised", "aborted" or the error message
    QStringList header;
};

// Empty when every "col,row=text" (cell text) and "c col,row=text" (comment) holds, else what
// did not.
QString cellMismatch(const StringGrid& grid, const QStringList& cells) {
    // Cells are checked in the order the data row lists them, and the first one that differs is
    // returned with its actual text, so a failure names exactly one cell.
    for (const QString& check : cells) {
        // Example: "c 9,1=more" gives comment = true, entry "9,1=more", eq = 3, col 9, row 1,
        // expected "more", and the text is then read through Comment rather than Cells.
        const bool comment = check.startsWith(QLatin1String("c "));
        const QString entry = comment ? check.mid(2) : check;
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QStringList at = entry.left(eq).split(QLatin1Char(','));
        const int col = at[0].toInt();
        const int row = at[1].toInt();
        // Everything after the first '=' is the expected text, so "11,1=" expects an empty cell
        // and "c 9,1=a\nc" keeps its newline.
        const QString expected = entry.mid(eq + 1);
        const QString actual = comment ? grid.Comment(col, row) : grid.Cells(col, row);
        if (actual != expected)
            return QStringLiteral("%1: got '%2'").arg(check, actual);
    }
    return {};
}

// Everything a load leaves: the outcome, the header lines, every cell with its kind, every
// comment and the columns' longest texts.
QStringList snapshot(const Outcome& out, const StringGrid& grid, const tyColums& columns) {
    // Outcome first, then header lines, then "rows/fixed", then every cell in row order. Two loads
    // give equal lists only when all of these match, which is what the four-encoding comparison
    // needs.
    QStringList all{out.result};
    all += out.header;
    all << QString::number(grid.RowCount()) + QLatin1Char('/') + QString::number(grid.FixedRows());
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < grid.ColCount(); ++c) {
            // The kind is written as its integer value, so a cell that has the same text but a
            // different kind still makes the snapshots differ.
            all << QStringLiteral("%1,%2 %3 %4")
                       .arg(c)
                       .arg(r)
                       .arg(static_cast<int>(grid.Kind(c, r)))
                       .arg(grid.Cells(c, r));
            if (grid.HasComment(c, r))
                all << QStringLiteral("c %1,%2 %3").arg(c).arg(r).arg(grid.Comment(c, r));
        }
    }
    // Widths are added in column order after the cells, so a width that differs shows up even when
    // every cell matches.
    for (const tyColum& c : columns)
        all << QString::number(c.TextMaxtWidth);
    return all;
}

} // namespace

// Each test makes its own grid and column table and hands them to run or runBytes. Only the
// temporary folder and the path of the ini inside it are shared between tests.
class TestReader : public QObject {
    Q_OBJECT

private:
    // The folder lives as long as the test object, so the ini path stays valid from initTestCase
    // to the end of the run.
    QTemporaryDir m_dir;
    // Set in initTestCase. Its file may be absent, since init removes it and only some data rows
    // write it.
    QString m_ini;

    // Lines are joined with '\n' and end with one more newline. An empty list gives zero bytes, so
    // "empty file" reaches the reader with nothing at all rather than with a single empty line.
    Outcome run(const QStringList& lines, StringGrid& grid, tyColums& columns) {
        QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
        if (!lines.isEmpty())
            bytes += '\n';
        return runBytes(bytes, grid, columns);
    }

    // The bytes of a report file, read by the reports' rules.
    Outcome runBytes(const QByteArray& bytes, StringGrid& grid, tyColums& columns,
                     std::function<bool(int)> lineHandled = {}) {
        // Filled by the header callback while the reader runs and by the result mapping
        // afterwards; it is returned by value.
        Outcome out;
        // The label callbacks capture this and read m_ini each time they are called, so an ini
        // written by writeIni before the load is the one the reader sees.
        TLogReaderHost host;
        host.ReadHeaderLabel = [this](const QString& l) { return ReadHeaderLabel(m_ini, l); };
        host.LoadLabels = [this](const QString& l, TLabels& labels) {
            LoadLabels(m_ini, l, labels);
        };
        // Captures out by reference. That is sound only because out outlives the reader, which
        // ends inside this method.
        host.AddHeaderLine = [&out](const QString& line) { out.header.append(line); };
        // Empty unless a caller gives one. commentOfAStoppedLoad passes n < stopAt so that the
        // load comes back as Aborted before the end of the file.
        host.LineHandled = std::move(lineHandled);
        // With LineStartBom::Character, a U+FEFF at the start of any line stays in the text as a
        // character; markBeginningALine depends on this.
        const TextLines text = TextLines::FromBytes(bytes, TextLines::LineStartBom::Character);
        TLogReader reader(grid, columns, host);
        // A result other than Loaded or Aborted is mapped to "unrecognised", so that word covers
        // every remaining value of the enumeration.
        try {
            const auto r = reader.Run(text);
            out.result = r == TLogReader::Result::Loaded    ? QStringLiteral("loaded")
                         : r == TLogReader::Result::Aborted ? QStringLiteral("aborted")
                                                            : QStringLiteral("unrecognised");
        } catch (const EVantreelError& e) {
            out.result = e.message();
        }
        return out;
    }

    // Goes through the shared test helper, so the file holds exactly the given content encoded as
    // UTF-8.
    void writeIni(const QString& content) { vt_test::writeFile(m_ini, content.toUtf8()); }

private Q_SLOTS:
    // The date format dd.MM.yyyy and time format HH:mm:ss are set once for all tests. They decide
    // that "03.11.2026" converts while "32.13.2026" and "25:61:00" fail.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.filePath(QStringLiteral("vantreel.ini"));
        Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    }

    // Removing the ini before each test or data row keeps the configured labels of one row from
    // leaking into the next.
    void init() { QFile::remove(m_ini); }

    // Each row gives an optional ini, the report lines, the expected result, the row count
    // including the title row, and the cells that must hold.
    void reads_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("rowCount");
        // "col,row=text" for cell texts, "c col,row=text" for comments.
        QTest::addColumn<QStringList>("cells");

        // A column title line and a dash line, as a message table starts. Neither gives a row,
        // which is why "one message" has 2 rows, title row included.
        const QStringList table{
            QStringLiteral("|Ms |T|Message Text                  |ID        |No. |"), kDash};

        // Even with no bytes at all the grid keeps its title row: 1 row and, following reads, 0
        // fixed rows.
        QTest::newRow("empty file") << QString() << QStringList() << "loaded" << 1 << QStringList();
        // The title line alone is enough to load; no header block or records are needed after it.
        QTest::newRow("title line only")
            << QString() << QStringList{kTitle} << "loaded" << 1 << QStringList();
        // This row and the four that follow expect "unrecognised" for the bare title, the title
        // followed only by blanks, a line that starts with the title, an unknown title and the
        // title in other letter case; the title needs text before it and text after it.
        QTest::newRow("title alone")
            << QString() << QStringList{QStringLiteral("Display Application Logs")}
            << "unrecognised" << 1 << QStringList();
        QTest::newRow("title with only blanks after it")
            << QString()
            << QStringList{QStringLiteral("03.11.2026     Display Application Logs      ")}
            << "unrecognised" << 1 << QStringList();
        QTest::newRow("line begins with the title")
            << QString() << QStringList{QStringLiteral("Display Application Logs     x     1")}
            << "unrecognised" << 1 << QStringList();
        QTest::newRow("no known title anywhere")
            << QString() << QStringList{QStringLiteral("03.11.2026     Some Other Report     1")}
            << "unrecognised" << 1 << QStringList();
        QTest::newRow("title in other letter case")
            << QString()
            << QStringList{QStringLiteral("03.11.2026     display application logs     1")}
            << "unrecognised" << 1 << QStringList();

        // The twelve columns are log number, external ID, object, subobject, date, time, user, Ms,
        // T, message text, ID and No. Row 0 holds their titles and row 1 holds the fields with
        // their padding trimmed, so "  3" becomes 3 and "042 " becomes 042.
        QTest::newRow("one message")
            << QString()
            << report(
                   logHeader(QStringLiteral("1")) + table +
                   QStringList{QStringLiteral("|  3|E|Posting failed          |F5        |042 |")})
            << "loaded" << 2
            << QStringList{QStringLiteral("0,0=Log number"), QStringLiteral("11,0=No."),
                           QStringLiteral("0,1=1"),          QStringLiteral("1,1=EXT-1"),
                           QStringLiteral("2,1=ZOBJ"),       QStringLiteral("3,1=ZSUB"),
                           QStringLiteral("4,1=03.11.2026"), QStringLiteral("5,1=14:05:09"),
                           QStringLiteral("6,1=JSMITH"),     QStringLiteral("7,1=3"),
                           QStringLiteral("8,1=E"),          QStringLiteral("9,1=Posting failed"),
                           QStringLiteral("10,1=F5"),        QStringLiteral("11,1=042")};

        // Without a closing bar the No. field is dropped, so cell 11 is empty even though 042 is
        // on the line.
        QTest::newRow("missing last bar leaves the number empty")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|  3|E|Posting failed|F5|042")})
            << "loaded" << 2 << QStringList{QStringLiteral("10,1=F5"), QStringLiteral("11,1=")};

        // Fields are taken by bar position: with a bar inside the text, "a" is the text, "b" lands
        // in ID and "ID" in No., and "7" and "ignored" are lost.
        QTest::newRow("a bar inside the text shifts the fields")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|W|a|b|ID|7|ignored|")})
            << "loaded" << 2
            << QStringList{QStringLiteral("9,1=a"), QStringLiteral("10,1=b"),
                           QStringLiteral("11,1=ID")};

        // The column title line, position 0, position -2 and a position made of letters all give
        // no row, so only the title row remains.
        QTest::newRow("title, zero and negative positions give no row")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|Ms|T|Text|ID|No.|"),
                                  QStringLiteral("|0|E|zero|ID|1|"),
                                  QStringLiteral("|-2|E|negative|ID|1|"),
                                  QStringLiteral("|x|E|letters|ID|1|")})
            << "loaded" << 1 << QStringList();

        // A line with an empty or zero position and no type is a continuation. Its trimmed text
        // joins the comment of the message text cell (column 9) of the row before, one line per
        // text, and the next message starts with an empty comment.
        QTest::newRow("three continuation lines then the next message")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("|   | | more one | | |"),
                                  QStringLiteral("| 0 | | more two | | |"),
                                  QStringLiteral("|   | | more three | | |"),
                                  QStringLiteral("|2|S|Second|ID|002|")})
            << "loaded" << 3
            << QStringList{QStringLiteral("c 9,1=more one\nmore two\nmore three"),
                           QStringLiteral("c 9,2="), QStringLiteral("9,2=Second")};

        // A run that reaches the end of the file still ends in the last message's comment.
        QTest::newRow("continuation lines run to the end of the file")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("| | | tail one | | |"),
                                  QStringLiteral("| | | tail two | | |")})
            << "loaded" << 2 << QStringList{QStringLiteral("c 9,1=tail one\ntail two")};

        // The line that ends a continuation run is read like any other line.
        QTest::newRow("a label line right after a continuation run is read")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("| | | more | | |"),
                                  QStringLiteral("External ID         NEW"),
                                  QStringLiteral("|2|I|Second|ID|002|")})
            << "loaded" << 3
            << QStringList{QStringLiteral("1,1=EXT-1"), QStringLiteral("1,2=NEW"),
                           QStringLiteral("c 9,1=more"), QStringLiteral("c 9,2=")};

        // The second header changes log number, external ID and date for the rows after it, while
        // row 1 keeps log 1.
        QTest::newRow("a whole log header right after a continuation run")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("|   | | more | | |")} +
                      logHeader(QStringLiteral("2"), QStringLiteral("04.11.2026")) +
                      QStringList{QStringLiteral("|1|I|Second|ID|001|")})
            << "loaded" << 3
            << QStringList{QStringLiteral("0,2=2"), QStringLiteral("1,2=EXT-2"),
                           QStringLiteral("4,2=04.11.2026"), QStringLiteral("0,1=1"),
                           QStringLiteral("c 9,1=more")};

        // Every label kind takes effect right after a run: log number 7 on row 2, NOBJ on row 3,
        // NSUB on row 4, and the new date, time and user on row 5, while row 1 keeps log 1.
        QTest::newRow("each label kind right after its own continuation run")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{
                          QStringLiteral("|1|E|First|ID|001|"), QStringLiteral("| | | a | | |"),
                          QStringLiteral("Log number          7"),
                          QStringLiteral("|2|E|Second|ID|002|"), QStringLiteral("| | | b | | |"),
                          QStringLiteral("Object              NOBJ"),
                          QStringLiteral("|3|E|Third|ID|003|"), QStringLiteral("| | | c | | |"),
                          QStringLiteral("Subobject           NSUB"),
                          QStringLiteral("|4|E|Fourth|ID|004|"), QStringLiteral("| | | d | | |"),
                          QStringLiteral("Date/Time/User      05.11.2026 08:00:00 NEWUSER"),
                          QStringLiteral("|5|E|Fifth|ID|005|")})
            << "loaded" << 6
            << QStringList{QStringLiteral("0,2=7"),        QStringLiteral("2,3=NOBJ"),
                           QStringLiteral("3,4=NSUB"),     QStringLiteral("4,5=05.11.2026"),
                           QStringLiteral("5,5=08:00:00"), QStringLiteral("6,5=NEWUSER"),
                           QStringLiteral("0,1=1"),        QStringLiteral("c 9,4=d")};

        // Each run still becomes the comment of the message right above it, and the column title
        // line adds no row, which leaves 5 rows in all.
        QTest::newRow("dash, text and title lines after a run change nothing")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{
                          QStringLiteral("|1|E|First|ID|001|"), QStringLiteral("| | | a | | |"),
                          kDash, QStringLiteral("|2|E|Second|ID|002|"),
                          QStringLiteral("| | | b | | |"), QStringLiteral("No messages exist"),
                          QStringLiteral("|3|E|Third|ID|003|"), QStringLiteral("| | | c | | |"),
                          QStringLiteral("|Ms|T|Message Text|ID|No.|"),
                          QStringLiteral("|4|E|Fourth|ID|004|")})
            << "loaded" << 5
            << QStringList{QStringLiteral("c 9,1=a"), QStringLiteral("c 9,2=b"),
                           QStringLiteral("c 9,3=c"), QStringLiteral("9,4=Fourth"),
                           QStringLiteral("0,4=1")};

        // A bad date line directly after a run still throws. The comment "a" written before the
        // throw stays on row 1.
        QTest::newRow("a date that does not convert after a run still ends the load")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("| | | a | | |"),
                                  QStringLiteral("Date/Time/User      never 08:00:00 U"),
                                  QStringLiteral("|2|E|Second|ID|002|")})
            << "'never' is not a valid date" << 2 << QStringList{QStringLiteral("c 9,1=a")};

        // Empty lines, before the header, between records and at the end, add no rows and do not
        // stop a comment from being gathered.
        QTest::newRow("runs of empty lines between and after the records")
            << QString()
            << report(QStringList{QString(), QString()} + logHeader(QStringLiteral("1")) +
                      QStringList{QString(), QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("| | | more | | |"), QString(), QString(),
                                  QString(), QStringLiteral("Log number          2"), QString(),
                                  QStringLiteral("|2|S|Second|ID|002|"), QString(), QString()})
            << "loaded" << 3
            << QStringList{QStringLiteral("c 9,1=more"), QStringLiteral("0,2=2"),
                           QStringLiteral("9,2=Second"), QStringLiteral("c 9,2=")};

        // Only the log number is replaced by the new label line; external ID and user carry over
        // from log 1 into row 2.
        QTest::newRow("header fields carry over to a log that lacks them")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|"),
                                  QStringLiteral("Log number          2"),
                                  QStringLiteral("|1|S|Second|ID|001|")})
            << "loaded" << 3
            << QStringList{QStringLiteral("0,2=2"), QStringLiteral("1,2=EXT-1"),
                           QStringLiteral("6,2=JSMITH")};

        // With no date line read yet, the row gets 30.12.1899 and 00:00:00, the same day zero the
        // header block shows for a date it cannot read.
        QTest::newRow("a message before any date line shows day zero and midnight")
            << QString() << report(QStringList{QStringLiteral("|1|E|First|ID|001|")}) << "loaded"
            << 2 << QStringList{QStringLiteral("4,1=30.12.1899"), QStringLiteral("5,1=00:00:00")};

        // One leading blank or a change of letter case keeps the label from matching, so the log
        // number cell stays empty.
        QTest::newRow("labels must start in column 1 and match case")
            << QString()
            << report(QStringList{QStringLiteral(" Log number          9"),
                                  QStringLiteral("LOG NUMBER          8"),
                                  QStringLiteral("|1|E|First|ID|001|")})
            << "loaded" << 2 << QStringList{QStringLiteral("0,1=")};

        // Neither dash line disturbs the message that follows, which is read into row 1 as usual.
        QTest::newRow("15 dashes and 60 are dash lines, 14 are ignored")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QString(15, QLatin1Char('-')), QString(14, QLatin1Char('-')),
                                  QStringLiteral("|1|E|First|ID|001|")})
            << "loaded" << 2 << QStringList{QStringLiteral("9,1=First")};

        // A date line with no user sets the user cell empty instead of carrying JSMITH over. The
        // second date line, with only two blanks after its label and trailing blanks, is still
        // read.
        QTest::newRow("date and time without a user")
            << QString()
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|Before|ID|001|"),
                                  QStringLiteral("Date/Time/User      04.11.2026 15:06:07"),
                                  QStringLiteral("|2|E|After|ID|002|"),
                                  QStringLiteral("Date/Time/User  05.11.2026 16:07:08   "),
                                  QStringLiteral("|3|E|Last|ID|003|")})
            << "loaded" << 4
            << QStringList{QStringLiteral("6,1=JSMITH"),     QStringLiteral("4,2=04.11.2026"),
                           QStringLiteral("5,2=15:06:07"),   QStringLiteral("6,2="),
                           QStringLiteral("4,3=05.11.2026"), QStringLiteral("5,3=16:07:08"),
                           QStringLiteral("6,3="),           QStringLiteral("9,3=Last")};

        // A date with no time throws, and the expected message names an empty date; the row read
        // before it stays.
        QTest::newRow("date without time")
            << QString()
            << report(QStringList{QStringLiteral("|1|E|Before|ID|001|"),
                                  QStringLiteral("Date/Time/User      03.11.2026"),
                                  QStringLiteral("|2|E|After|ID|002|")})
            << "'' is not a valid date" << 2 << QStringList{QStringLiteral("9,1=Before")};

        // With no user given, the time is the last field and is still converted, so 25:61:00 is
        // reported.
        QTest::newRow("time without a user that does not convert")
            << QString()
            << report(QStringList{QStringLiteral("|1|E|Before|ID|001|"),
                                  QStringLiteral("Date/Time/User      03.11.2026 25:61:00"),
                                  QStringLiteral("|2|E|After|ID|002|")})
            << "'25:61:00' is not a valid time" << 2 << QStringList{QStringLiteral("9,1=Before")};

        // The throw comes from the date line even when no message follows it; row 1 is kept.
        QTest::newRow("date that does not convert")
            << QString()
            << report(QStringList{QStringLiteral("|1|E|Before|ID|001|"),
                                  QStringLiteral("Date/Time/User      32.13.2026 14:05:09 U")})
            << "'32.13.2026' is not a valid date" << 2 << QStringList{QStringLiteral("9,1=Before")};

        // A valid date does not save the line: the time is converted too, and the load ends with
        // only the title row.
        QTest::newRow("time that does not convert")
            << QString()
            << report(QStringList{QStringLiteral("Date/Time/User      03.11.2026 25:05:09 U")})
            << "'25:05:09' is not a valid time" << 1 << QStringList();

        // Runs of blanks between date, time and user are skipped, blanks inside the user are kept
        // and trailing blanks are trimmed.
        QTest::newRow("user may hold blanks")
            << QString()
            << report(QStringList{
                   QStringLiteral("Date/Time/User      03.11.2026   14:05:09   John  Smith  "),
                   QStringLiteral("|1|E|x|ID|001|")})
            << "loaded" << 2 << QStringList{QStringLiteral("6,1=John  Smith")};

        // Of several labels that begin a line, the longest decides.
        QTest::newRow("Spanish subobject line fills the subobject column")
            << QString()
            << QStringList{QStringLiteral("03.11.2026     Visualizar logs de aplicación     1"),
                           QString(),
                           kDash,
                           QStringLiteral("Objeto              ZOBJ"),
                           QStringLiteral("Objeto inferior     ZSUB"),
                           QStringLiteral("|1|E|x|ID|001|")}
            << "loaded" << 2 << QStringList{QStringLiteral("2,1=ZOBJ"), QStringLiteral("3,1=ZSUB")};

        // "Subobjeto" does not begin with "Objeto", so each line matches a single label.
        QTest::newRow("Portuguese object and subobject as before")
            << QString()
            << QStringList{QStringLiteral("03.11.2026     Exibir logs de aplicação     1"),
                           QString(),
                           kDash,
                           QStringLiteral("Objeto              ZOBJ"),
                           QStringLiteral("Subobjeto           ZSUB"),
                           QStringLiteral("|1|E|x|ID|001|")}
            << "loaded" << 2 << QStringList{QStringLiteral("2,1=ZOBJ"), QStringLiteral("3,1=ZSUB")};

        // "Log time 04.11.2026 ..." starts with both configured labels. The longer "Log time"
        // decides, so it fills date and user, while "Log 77" only sets the log number.
        QTest::newRow("configured labels: the longer one wins whatever its place")
            << QStringLiteral("[ID_LOG_NUMBER]\nEnglish=Log\n[ID_DATE_TIME_USER]\nEnglish=Log "
                              "time\n")
            << report(QStringList{QStringLiteral("Log 77"),
                                  QStringLiteral("Log time 04.11.2026 10:00:00 U"),
                                  QStringLiteral("|1|E|x|ID|001|")})
            << "loaded" << 2
            << QStringList{QStringLiteral("0,1=77"), QStringLiteral("4,1=04.11.2026"),
                           QStringLiteral("6,1=U")};

        // The external ID label is set to the same text as the built-in log-number label. The log
        // number, earlier in order, takes the line, so cell 0 holds 5 and cell 1 stays empty.
        QTest::newRow("configured labels of equal text: the first in order wins")
            << QStringLiteral("[ID_EXTERNAL_ID]\nEnglish=Log number\n")
            << report(QStringList{QStringLiteral("Log number 5"), QStringLiteral("|1|E|x|ID|001|")})
            << "loaded" << 2 << QStringList{QStringLiteral("0,1=5"), QStringLiteral("1,1=")};

        // An empty label says nothing about a line and matches none.
        QTest::newRow("an empty log-number label matches no line")
            << QStringLiteral("[ID_LOG_NUMBER]\nEnglish=\n")
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("|1|E|First|ID|001|")})
            << "loaded" << 2
            << QStringList{QStringLiteral("0,1="), QStringLiteral("1,1=EXT-1"),
                           QStringLiteral("9,1=First")};

        // An emptied date label matches nothing, so "No messages exist" sets no date and the row
        // shows day zero and no user while the subobject is still read.
        QTest::newRow("an empty date/time/user label matches no line")
            << QStringLiteral("[ID_DATE_TIME_USER]\nEnglish=\n")
            << report(logHeader(QStringLiteral("1")) +
                      QStringList{QStringLiteral("No messages exist"),
                                  QStringLiteral("|1|E|First|ID|001|")})
            << "loaded" << 2
            << QStringList{QStringLiteral("4,1=30.12.1899"), QStringLiteral("6,1="),
                           QStringLiteral("3,1=ZSUB")};

        // The English title is replaced by "My Logs", so the built-in title that report() writes
        // is no longer recognised.
        QTest::newRow("a changed title in the settings hides the standard one")
            << QStringLiteral("[ID_HEADER]\nEnglish=My Logs\n") << report({}) << "unrecognised" << 1
            << QStringList();

        // The replaced title is recognised in its place, and the English labels then read the log
        // number 4.
        QTest::newRow("a configured title is read as its language")
            << QStringLiteral("[ID_HEADER]\nEnglish=My Logs\n")
            << QStringList{QStringLiteral("03.11.2026     My Logs     1"), QString(), kDash,
                           QStringLiteral("Log number          4"),
                           QStringLiteral("|1|E|x|ID|001|")}
            << "loaded" << 2 << QStringList{QStringLiteral("0,1=4")};

        // The configured log-number label replaces the built-in one, so "Log number 5" is just
        // text and 77 stays.
        QTest::newRow("settings labels replace the built-in ones")
            << QStringLiteral("[ID_LOG_NUMBER]\nEnglish=Protocol\n")
            << report(QStringList{QStringLiteral("Protocol 77"), QStringLiteral("Log number 5"),
                                  QStringLiteral("|1|E|x|ID|001|")})
            << "loaded" << 2 << QStringList{QStringLiteral("0,1=77")};
    }

    // Runs one row of reads_data against a column table with default descriptions and the current
    // ini applied.
    void reads() {
        QFETCH(QString, ini);
        QFETCH(QStringList, lines);
        QFETCH(QString, result);
        QFETCH(int, rowCount);
        QFETCH(QStringList, cells);
        if (!ini.isEmpty())
            writeIni(ini);

        // A fresh grid and column table for every row, so nothing carries over from the row
        // before.
        StringGrid grid;
        tyColums columns(ColumnCount);
        SetDefaultFieldDescr(columns);
        InitColumns(m_ini, columns, false);
        const Outcome out = run(lines, grid, columns);
        QCOMPARE(out.result, result);
        QCOMPARE(grid.RowCount(), rowCount);
        // The title row becomes fixed once at least one message row exists; with the title row
        // alone there are no fixed rows.
        QCOMPARE(grid.FixedRows(), rowCount >= 2 ? 1 : 0);
        const QString mismatch = cellMismatch(grid, cells);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // A U+FEFF that begins a line (two exports joined into one file) is a character, so the
    // line is read as the same text in UTF-16 reads it: rows, comments and header lines alike.
    void markBeginningALine_data() {
        // Each row gives the lines, the expected row count, some cells, and the full list of
        // header lines.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("header");

        // The single character U+FEFF, put in front of a line to make it start with the mark.
        const QString mark(QChar(0xFEFF));
        const QStringList first{QStringLiteral("|1|E|First|ID|001|")};
        // The header expected for every report() text: two information lines and an empty line
        // from the reader, then the client line.
        const QStringList header{QStringLiteral("File generation date = 03.11.2026"),
                                 QStringLiteral("Language = English"), QString(),
                                 QStringLiteral("Client 100")};

        // The marked label is not recognised, so row 2 keeps log number 1.
        QTest::newRow("a label line behind a mark sets nothing")
            << report(logHeader(QStringLiteral("1")) + first +
                      QStringList{mark + QStringLiteral("Log number          2"),
                                  QStringLiteral("|2|E|Second|ID|002|")})
            << 3 << QStringList{QStringLiteral("0,2=1"), QStringLiteral("9,2=Second")} << header;
        // The marked message line gives no row; the following message becomes row 2.
        QTest::newRow("a message line behind a mark gives no row")
            << report(logHeader(QStringLiteral("1")) + first +
                      QStringList{mark + QStringLiteral("|2|E|Second|ID|002|"),
                                  QStringLiteral("|3|E|Third|ID|003|")})
            << 3 << QStringList{QStringLiteral("9,2=Third")} << header;
        // The marked continuation gathers nothing, so row 1's comment stays empty.
        QTest::newRow("a continuation line behind a mark starts no run")
            << report(logHeader(QStringLiteral("1")) + first +
                      QStringList{mark + QStringLiteral("| | | more | | |"),
                                  QStringLiteral("|2|E|Second|ID|002|")})
            << 3 << QStringList{QStringLiteral("c 9,1="), QStringLiteral("9,2=Second")} << header;
        // Inside a run the mark takes the place of the leading bar: the fields shift and the
        // line ends the run.
        QTest::newRow("a marked line inside a run ends it")
            << report(logHeader(QStringLiteral("1")) + first +
                      QStringList{
                          QStringLiteral("| | | a | | |"), mark + QStringLiteral("| | | b | | |"),
                          QStringLiteral("| | | c | | |"), QStringLiteral("|2|E|Second|ID|002|")})
            << 3 << QStringList{QStringLiteral("c 9,1=a\nc"), QStringLiteral("9,2=Second")}
            << header;
        // Neither mark is removed, so the line gives no row and only "First" is loaded.
        QTest::newRow("two marks before a message line")
            << report(logHeader(QStringLiteral("1")) + first +
                      QStringList{mark + mark + QStringLiteral("|2|E|Second|ID|002|")})
            << 2 << QStringList{QStringLiteral("9,1=First")} << header;
        // Marked lines inside the header block are added to the header with their mark. A marked
        // dash line does not close the block; the unmarked one after it does.
        QTest::newRow("marked header lines are shown with their mark, a marked dash line too")
            << QStringList{kTitle,       QString(), mark + QStringLiteral("Client 100"),
                           mark + kDash, kDash,     QStringLiteral("|1|E|First|ID|001|")}
            << 2 << QStringList{QStringLiteral("9,1=First")}
            << QStringList{header[0], header[1], QString(), mark + QStringLiteral("Client 100"),
                           mark + kDash};
        // The second title, behind its mark, starts no new header block: the header stays as the
        // first export's, and log 2's header and message still make row 2.
        QTest::newRow("two exports joined")
            << report(logHeader(QStringLiteral("1")) + first) +
                   QStringList{mark + kTitle, QString(), QStringLiteral("Client 100"), kDash} +
                   logHeader(QStringLiteral("2")) +
                   QStringList{QStringLiteral("|1|I|Again|ID|001|")}
            << 3 << QStringList{QStringLiteral("0,2=2"), QStringLiteral("9,2=Again")} << header;
    }

    // Loads the same text as UTF-8, UTF-8 with a byte order mark, UTF-16LE and UTF-16BE, and
    // requires each load to leave the same snapshot.
    void markBeginningALine() {
        QFETCH(QStringList, lines);
        QFETCH(int, rowCount);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, header);

        // The final newline is added as run() does, so the last line is complete in every
        // encoding.
        const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        // Each array starts with its byte order mark. Every UTF-16 code unit is then split into
        // its high and low byte, written low first for little endian and high first for big
        // endian.
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        for (QChar ch : text) {
            const char hi = char(ch.unicode() >> 8), lo = char(ch.unicode() & 0xFF);
            le.append(lo).append(hi);
            be.append(hi).append(lo);
        }
        const QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("utf-8"), text.toUtf8()},
            {QStringLiteral("utf-8 with its mark"), "\xEF\xBB\xBF" + text.toUtf8()},
            {QStringLiteral("utf-16le"), le},
            {QStringLiteral("utf-16be"), be}};
        QStringList expected;
        // The first file, plain UTF-8, is checked against the row's expectations and its snapshot
        // becomes the reference. The others must match that snapshot and are named in the failure.
        for (const auto& [name, bytes] : files) {
            StringGrid grid;
            tyColums columns(ColumnCount);
            InitColumns(m_ini, columns, false);
            const Outcome out = runBytes(bytes, grid, columns);
            QCOMPARE(out.result, QStringLiteral("loaded"));
            const QStringList got = snapshot(out, grid, columns);
            // A snapshot always holds at least the result, so expected is empty only before the
            // first file.
            if (expected.isEmpty()) {
                QCOMPARE(grid.RowCount(), rowCount);
                QCOMPARE(out.header, header);
                const QString mismatch = cellMismatch(grid, cells);
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
                expected = got;
            } else {
                QVERIFY2(got == expected, qPrintable(name));
            }
        }
    }

    // The comment of a message gathers every continuation text up to the next message row,
    // however many runs other lines cut it into.
    void commentOfManyRuns_data() {
        // The line put after each run, and whether the runs come before any message, so that their
        // comment goes to the title row.
        QTest::addColumn<QString>("between");    // the line that ends each run
        QTest::addColumn<bool>("underTitleRow"); // the runs come before the first message
        QTest::newRow("text lines") << QStringLiteral("No messages exist") << false;
        QTest::newRow("dash lines") << kDash << false;
        QTest::newRow("empty lines") << QString() << false;
        QTest::newRow("column title lines")
            << QStringLiteral("|Ms|T|Message Text|ID|No.|") << false;
        QTest::newRow("label lines") << QStringLiteral("External ID         NEW") << false;
        QTest::newRow("before the first message") << QStringLiteral("No messages exist") << true;
    }

    // Builds 400 runs separated by the given line and checks that a single comment holds all their
    // texts in order.
    void commentOfManyRuns() {
        QFETCH(QString, between);
        QFETCH(bool, underTitleRow);

        QStringList records = logHeader(QStringLiteral("1"));
        if (!underTitleRow)
            records << QStringLiteral("|1|E|First|ID|001|");
        QStringList texts;
        // Run r has r % 4 + 1 lines, cycling through 1, 2, 3 and 4, so 400 runs give 1000
        // continuation texts.
        for (int run = 0; run < 400; ++run) {
            for (int k = 0; k <= run % 4; ++k) {
                texts << QStringLiteral("run %1 line %2").arg(run).arg(k);
                records << QStringLiteral("|   | | %1 | | |").arg(texts.last());
            }
            records << between;
        }
        // A message with its own continuation closes the runs and shows that the next comment
        // starts afresh.
        records << QStringLiteral("|2|E|Next|ID|002|") << QStringLiteral("| | | own | | |");

        StringGrid grid;
        tyColums columns(ColumnCount);
        InitColumns(m_ini, columns, false);
        QCOMPARE(run(report(records), grid, columns).result, QStringLiteral("loaded"));
        // Before any message the comment lands on the title row 0, and the grid then has the title
        // row and "Next"; otherwise "First" is row 1 and "Next" row 2.
        const int row = underTitleRow ? 0 : 1;
        QCOMPARE(grid.RowCount(), underTitleRow ? 2 : 3);
        QCOMPARE(grid.Comment(colMessageText, row), texts.join(QLatin1Char('\n')));
        QCOMPARE(grid.Comment(colMessageText, grid.RowCount() - 1), QStringLiteral("own"));
    }

    // A load stopped inside a run keeps the comment as the runs before it left it.
    void commentOfAStoppedLoad() {
        // "x" ends the run "a"; the next run "b", "c", "d" is where the load is stopped.
        QStringList records = logHeader(QStringLiteral("1"));
        records << QStringLiteral("|1|E|First|ID|001|") << QStringLiteral("| | | a | | |")
                << QStringLiteral("x") << QStringLiteral("| | | b | | |")
                << QStringLiteral("| | | c | | |") << QStringLiteral("| | | d | | |");
        const QStringList lines = report(records);
        // One more than the index of the "c" line. Every line number from there on makes the
        // callback return false.
        const int stopAt = static_cast<int>(lines.indexOf(QStringLiteral("| | | c | | |"))) + 1;

        StringGrid grid;
        tyColums columns(ColumnCount);
        InitColumns(m_ini, columns, false);
        const Outcome out = runBytes((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                                     grid, columns, [stopAt](int n) { return n < stopAt; });
        // The load reports Aborted instead of an error, and the comment on row 1 is only "a": the
        // interrupted run added nothing to it.
        QCOMPARE(out.result, QStringLiteral("aborted"));
        QCOMPARE(grid.Comment(colMessageText, 1), QStringLiteral("a"));
    }

    // Each row gives the lines of a file and the header lines the reader should report for them.
    void headerBlock_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("header");
        // The two information lines and the empty line the reader puts first: the date taken from
        // the title line and the title's language.
        const QStringList info{QStringLiteral("File generation date = 03.11.2026"),
                               QStringLiteral("Language = English"), QString()};
        QTest::newRow("title only") << QStringList{kTitle} << info;
        // The line after the title is skipped. Every line from the third up to the first line of
        // at least 15 dashes is added, so the 14-dash line is kept while kDash ends the block and
        // "after" is left out.
        QTest::newRow("block up to the dash line")
            << QStringList{kTitle,
                           QStringLiteral("anything"),
                           QStringLiteral("  Client 100"),
                           QString(14, QLatin1Char('-')),
                           QString(),
                           kDash,
                           QStringLiteral("after")}
            << info + QStringList{QStringLiteral("  Client 100"), QString(14, QLatin1Char('-')),
                                  QString()};
        // A dash line as the third line leaves nothing between it and the skipped second line.
        QTest::newRow("dash on line 3")
            << QStringList{kTitle, QString(), kDash, QStringLiteral("x")} << info;
        // Without a closing dash line everything after the second line goes into the header,
        // message line included.
        QTest::newRow("no closing dash line")
            << QStringList{kTitle, QString(), QStringLiteral("a"), QStringLiteral("|1|E|x|ID|1|")}
            << info + QStringList{QStringLiteral("a"), QStringLiteral("|1|E|x|ID|1|")};
        // With blanks before the title no date is found, and the header shows 30.12.1899.
        QTest::newRow("leading blanks give day zero")
            << QStringList{QStringLiteral("     Display Application Logs     1")}
            << QStringList{QStringLiteral("File generation date = 30.12.1899"),
                           QStringLiteral("Language = English"), QString()};
        QTest::newRow("a date that does not convert gives day zero")
            << QStringList{QStringLiteral("yesterday     Display Application Logs     1")}
            << QStringList{QStringLiteral("File generation date = 30.12.1899"),
                           QStringLiteral("Language = English"), QString()};
        // The title alone sets the language, here to Chinese, with the date read as usual.
        QTest::newRow("Chinese") << QStringList{QStringLiteral(
                                        "03.11.2026     显示应用程序日志     1")}
                                 << QStringList{QStringLiteral("File generation date = 03.11.2026"),
                                                QStringLiteral("Language = Chinese"), QString()};
        // Text after the title other than a bare number, here "Strona 1", still counts as the text
        // after the title.
        QTest::newRow("Polish") << QStringList{QStringLiteral(
                                       "03.11.2026     Wyświetlanie logów aplikacji     Strona 1")}
                                << QStringList{QStringLiteral("File generation date = 03.11.2026"),
                                               QStringLiteral("Language = Polish"), QString()};
    }

    // The columns are left without ini settings; a title line with header lines loads with only
    // the title row.
    void headerBlock() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, header);
        StringGrid grid;
        tyColums columns(ColumnCount);
        const Outcome out = run(lines, grid, columns);
        QCOMPARE(out.result, QStringLiteral("loaded"));
        QCOMPARE(out.header, header);
        QCOMPARE(grid.RowCount(), 1);
    }

    // An empty language means the line must come back unrecognised with no header lines.
    void titleLanguage_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("language"); // empty: unrecognised

        QTest::newRow("built-in title") << QString() << kTitle << "English";
        QTest::newRow("configured title")
            << QStringLiteral("[ID_HEADER]\nFrench=Journaux\n")
            << QStringLiteral("03.11.2026     Journaux     1") << "French";
        QTest::newRow("configured Chinese title")
            << QStringLiteral("[ID_HEADER]\nChinese=日志列表\n")
            << QStringLiteral("03.11.2026     日志列表     1") << "Chinese";
        // The built-in titles are tried first: a report that was read as German stays German.
        QTest::newRow("configured title equal to another language's built-in one")
            << QStringLiteral("[ID_HEADER]\nEnglish=Anwendungsprotokolle anzeigen\n")
            << QStringLiteral("03.11.2026     Anwendungsprotokolle anzeigen     1") << "German";
        // Both languages are configured with the same title, and the row expects Italian.
        QTest::newRow("the same configured title twice: the first language")
            << QStringLiteral("[ID_HEADER]\nItalian=Logs\nPolish=Logs\n")
            << QStringLiteral("03.11.2026     Logs     1") << "Italian";
        QTest::newRow("built-in title found through a configured one elsewhere in the line")
            << QStringLiteral("[ID_HEADER]\nEnglish=My Logs\n")
            << QStringLiteral("03.11.2026     Display Application Logs     My Logs") << "English";
        // Neither the built-in title nor the configured one matches "my logs", so the line is
        // unrecognised although "My Logs" appears later in it.
        QTest::newRow("configured title in other letter case")
            << QStringLiteral("[ID_HEADER]\nEnglish=My Logs\n")
            << QStringLiteral("03.11.2026     my logs     My Logs") << "";
        // Emptying the English title also hides the built-in one, so even kTitle is unrecognised.
        QTest::newRow("an emptied title finds nothing")
            << QStringLiteral("[ID_HEADER]\nEnglish=\n") << kTitle << "";
    }

    // When the line is recognised, the language is the second header line, after the date.
    void titleLanguage() {
        QFETCH(QString, ini);
        QFETCH(QString, line);
        QFETCH(QString, language);
        if (!ini.isEmpty())
            writeIni(ini);
        StringGrid grid;
        tyColums columns(ColumnCount);
        const Outcome out = run({line}, grid, columns);
        if (language.isEmpty()) {
            QCOMPARE(out.result, QStringLiteral("unrecognised"));
            QVERIFY(out.header.isEmpty());
        } else {
            QCOMPARE(out.result, QStringLiteral("loaded"));
            QCOMPARE(out.header.value(1), QStringLiteral("Language = ") + language);
        }
    }

    // Widths follow the longest text in each column, not counting the title row: "12345" gives 5
    // for the log number, not the 10 of "Log number".
    void textMaxtWidthFollowsTheLongestText() {
        StringGrid grid;
        tyColums columns(ColumnCount);
        InitColumns(m_ini, columns, false);
        run(report(logHeader(QStringLiteral("12345")) +
                   QStringList{QStringLiteral("|1|E|short|ID|001|"),
                               QStringLiteral("|1234|W|a much longer text|IDENT|2|")}),
            grid, columns);
        // In order: 12345, EXT-12345, ZOBJ, ZSUB, 03.11.2026, 14:05:09, JSMITH, 1234, W, "a much
        // longer text" (18 characters), IDENT and 001.
        const QList<int> expected{5, 9, 4, 4, 10, 8, 6, 4, 1, 18, 5, 3};
        for (int c = 0; c < ColumnCount; ++c)
            QCOMPARE(columns[c].TextMaxtWidth, expected[c]);
    }

    // Each row gives a line and the Ms, T, text, ID and No. that ParseMessageLine should leave in
    // a tyLog.
    void parseMessageLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("no");
        QTest::newRow("full") << "|  3 | E | text | ID | 042 |" << 3 << "E"
                              << "text"
                              << "ID"
                              << "042";
        // An empty position with an empty type marks a continuation: T becomes "LongText", Ms is
        // 0, and the text is appended to LongText.
        QTest::newRow("continuation, empty position") << "| | | more | | |" << 0 << "LongText"
                                                      << "more"
                                                      << ""
                                                      << "";
        // A position of 0 counts as empty, as long as type, ID and No. are empty.
        QTest::newRow("continuation, zero position") << "|0| | more | | |" << 0 << "LongText"
                                                     << "more"
                                                     << ""
                                                     << "";
        // With no bar after the first, every field is empty and Ms is 0.
        QTest::newRow("no bars after the first") << "|nothing" << 0 << ""
                                                 << ""
                                                 << ""
                                                 << "";
        // A position that is not a whole number leaves Ms at 0, yet the other fields are still
        // read.
        QTest::newRow("not a number") << "|1a|E|x|y|z|" << 0 << "E"
                                      << "x"
                                      << "y"
                                      << "z";
        // A position too large for the number type also gives 0.
        QTest::newRow("out of range") << "|99999999999|E|x|y|z|" << 0 << "E"
                                      << "x"
                                      << "y"
                                      << "z";
        // A zero position does not mark a continuation when an ID is present: T stays empty and
        // LongText gains nothing.
        QTest::newRow("zero with an ID is no continuation") << "|0||x|ID||" << 0 << ""
                                                            << "x"
                                                            << "ID"
                                                            << "";
    }

    // Calls the parser on one line and compares each field through QTEST against the row's
    // columns.
    void parseMessageLine() {
        QFETCH(QString, line);
        tyLog log;
        // LongText is seeded with "earlier" to show whether the parser appends to it or replaces
        // it.
        log.LongText = {QStringLiteral("earlier")};
        ParseMessageLine(line, log);
        QTEST(log.Ms, "ms");
        QTEST(log.T, "t");
        QTEST(log.MessageText, "text");
        QTEST(log.ID, "id");
        QTEST(log.No, "no");
        // Parsing never empties the gathered continuation texts.
        QCOMPARE(log.LongText.first(), QStringLiteral("earlier"));
        // LongText grows by exactly one entry for a continuation and stays the same otherwise.
        QCOMPARE(log.LongText.size(), log.T == QLatin1String("LongText") ? 2 : 1);
    }
};

// The reader writes to a StringGrid, not to widgets, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
