// XML export read back by Python's XML parser, in every encoding the writer offers, and the
// exports it must refuse before touching the file.

#include "platform/base/Errors.h"
#include "platform/writers/GridWriters.h"
#include "support_writers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList fieldNames() {
    QStringList names;
    for (int c = 0; c < ColumnCount; ++c)
        names << DefaultFieldDescr(c);
    return names;
}

} // namespace

// Test class run by Qt Test. Each private slot is a test, and a slot ending in _data builds the
// table of rows for the slot of the same name without the suffix.
class TestXmlWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this first to fill the row table, then runs parsedInEveryEncoding once for
    // each row, and QFETCH reads that row's values.
    void parsedInEveryEncoding_data();
    void parsedInEveryEncoding();
    void charactersTheEncodingLacks_data();
    void charactersTheEncodingLacks();
    void emptyCellsAndHiddenColumns();
    void refusedBeforeTouchingTheFile_data();
    void refusedBeforeTouchingTheFile();

private:
    // All tests share this one temporary directory, so out.xml and the other files are overwritten
    // from row to row and from test to test.
    QTemporaryDir m_dir;
};

// The first six rows include the lowercase spellings "latin1" and "utf-8". Their bom value is
// empty, so no byte-order mark is checked. The two UTF-16 rows give the value the reader's "bom"
// field must equal.
void TestXmlWriter::parsedInEveryEncoding_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("bom");
    for (const char* e : {"ISO-8859-1", "UTF-8", "US-ASCII", "windows-1252", "latin1", "utf-8"})
        QTest::newRow(e) << QString::fromLatin1(e) << QString();
    QTest::newRow("UTF-16") << QStringLiteral("UTF-16") << QStringLiteral("fffe");
    QTest::newRow("UTF-16BE") << QStringLiteral("UTF-16BE") << QStringLiteral("003c");
}

// Exports the awkward grid in the row's encoding and parses it back with the Python reader script,
// which reports the declared encoding, root tag, bom and records as JSON. Each record is then
// compared field by field with the expected rows.
void TestXmlWriter::parsedInEveryEncoding() {
    QFETCH(QString, encoding);
    QFETCH(QString, bom);
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");

    auto grid = wt::AwkwardGrid();
    // Characters XML 1.0 does not allow at all: a lone surrogate and U+FFFF.
    grid->SetCells(colMessageID, 4, QStringLiteral("bad") + QChar(0xD800) + u'x' + QChar(0xFFFF));
    grid->Options.XMLEncoding = encoding;
    const QString path = m_dir.filePath(QStringLiteral("out.xml"));
    // One name per exported column: the hidden one has none.
    QStringList names = fieldNames();
    // Drops the hidden column's name so names[k] lines up with the k-th exported column. Without
    // this, every name after the hidden column would be one place off.
    names.removeAt(wt::AwkwardHiddenColumn);
    SaveToXML(*grid, path, QStringLiteral("ListDescr"), QStringLiteral("RecordDescr"), names,
              false);

    QString error;
    const QJsonObject r = wt::RunPython(wt::XmlReaderScript(), {path}, &error).toObject();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The declared encoding must be echoed exactly as the row spells it, so "latin1" stays
    // "latin1" and is not rewritten to a canonical name.
    QCOMPARE(r["declared"].toString(), encoding);
    QCOMPARE(r["root"].toString(), QStringLiteral("ListDescr"));
    if (!bom.isEmpty())
        QCOMPARE(r["bom"].toString(), bom);

    // Expected: the shown rows without the hidden column, empty cells left out, the
    // characters XML cannot carry as U+FFFD. CR survives as a reference.
    QList<QStringList> rows = wt::ExpectedRows(true, false);
    // The index is colMessageID - 1 because the expected rows lack the hidden column. Both
    // forbidden characters become U+FFFD, while the 'x' between them is kept.
    rows.last()[colMessageID - 1] = QStringLiteral("bad\uFFFDx\uFFFD");
    const QJsonArray records = r["records"].toArray();
    QCOMPARE(records.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject rec = records[i].toObject();
        QCOMPARE(rec["tag"].toString(), QStringLiteral("RecordDescr"));
        QList<QStringList> expected;
        for (int k = 0; k < rows[i].size(); ++k) {
            QString text = rows[i][k];
            // U+0001 is not allowed in XML 1.0 either, so wherever the expected text holds it, the
            // file must carry U+FFFD instead.
            text.replace(QChar(1), QChar(0xFFFD));
            // An empty cell produces no element, so it gets no expected pair. That is why the
            // comparison is by [name, text] pairs in order and not by position.
            if (!text.isEmpty())
                expected.push_back({names[k], text});
        }
        QCOMPARE(wt::ToRows(rec["fields"]), expected);
    }
}

// The raw bytes are checked here rather than parsed text, because after parsing a character
// reference and a literal byte look the same.
void TestXmlWriter::charactersTheEncodingLacks_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("expected");

    // "é€中😀" in each encoding: held characters as bytes, the others as references.
    QTest::newRow("latin-1") << QStringLiteral("ISO-8859-1")
                             << QByteArray("\xE9&#x20AC;&#x4E2D;&#x1F600;");
    // This row differs from latin-1 only in that € is held as a byte. In every row the emoji is
    // one reference to its code point, never a surrogate pair.
    QTest::newRow("windows-1252") << QStringLiteral("windows-1252")
                                  << QByteArray("\xE9\x80&#x4E2D;&#x1F600;");
    QTest::newRow("ascii") << QStringLiteral("US-ASCII")
                           << QByteArray("&#xE9;&#x20AC;&#x4E2D;&#x1F600;");
    QTest::newRow("utf-8") << QStringLiteral("UTF-8") << QString::fromUtf8("é€中😀").toUtf8();
}

void TestXmlWriter::charactersTheEncodingLacks() {
    QFETCH(QString, encoding);
    QFETCH(QByteArray, expected);

    // One column with a fixed header row. Since SaveFixedCells is false below, only row 1 with the
    // four characters is written, as the element F.
    StringGrid grid(1);
    grid.SetRowCount(2);
    grid.SetCells(0, 0, QStringLiteral("T"));
    grid.SetCells(0, 1, QString::fromUtf8("é€中😀"));
    grid.SetFixedRows(1);
    grid.Options.XMLEncoding = encoding;
    grid.Options.SaveFixedCells = false;
    const QString path = m_dir.filePath(QStringLiteral("chars.xml"));
    SaveToXML(grid, path, QStringLiteral("L"), QStringLiteral("R"), {QStringLiteral("F")}, false);
    const QByteArray bytes = wt::readAll(path);
    // On failure the message prints the whole file, so the actual escaping can be seen.
    QVERIFY2(bytes.contains("<F>" + expected + "</F>"), bytes.constData());
}

// Hidden cells are saved and the last SaveToXML argument is true. With these settings each record
// must hold all ColumnCount fields, empty ones included, so the unreduced fieldNames() list is
// used.
void TestXmlWriter::emptyCellsAndHiddenColumns() {
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");
    auto grid = wt::AwkwardGrid();
    grid->Options.SaveHiddenCells = true;
    grid->Options.SaveFixedCells = false;
    grid->Options.XMLEncoding = QStringLiteral("UTF-8");
    const QString path = m_dir.filePath(QStringLiteral("empty.xml"));
    SaveToXML(*grid, path, QStringLiteral("L"), QStringLiteral("R"), fieldNames(), true);

    QString error;
    const QJsonObject r = wt::RunPython(wt::XmlReaderScript(), {path}, &error).toObject();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<QStringList> rows = wt::ExpectedRows(false, true);
    const QJsonArray records = r["records"].toArray();
    QCOMPARE(records.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QList<QStringList> fields = wt::ToRows(records[i].toObject()["fields"]);
        QCOMPARE(fields.size(), ColumnCount); // every cell, the empty ones too
        // The hidden column keeps its own index here, so its text must match the expected row at
        // that same index.
        QCOMPARE(fields[wt::AwkwardHiddenColumn][1], rows[i][wt::AwkwardHiddenColumn]);
    }
}

// Each row makes one argument invalid and keeps the others valid. The message must contain both
// "named" and "reason".
void TestXmlWriter::refusedBeforeTouchingTheFile_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("named");  // what the message must name
    QTest::addColumn<QString>("reason"); // and what it must say about it

    // "Ok" is a valid element name, used for each list or record name that a row is not testing.
    const QString ok = QStringLiteral("Ok");
    const QString invalid = QStringLiteral("is not a valid XML element name");
    QStringList bad = fieldNames();
    QTest::newRow("unknown encoding")
        << "KOI8-Z" << ok << ok << fieldNames() << QStringLiteral("KOI8-Z")
        << QStringLiteral("is not a supported XML encoding");
    // An empty "named" matches any message, so this row, like the next one, checks only the
    // reason.
    QTest::newRow("empty encoding") << "" << ok << ok << fieldNames() << QString()
                                    << QStringLiteral("is not a supported XML encoding");
    QTest::newRow("empty list name") << "UTF-8"
                                     << "" << ok << fieldNames() << QString() << invalid;
    QTest::newRow("blank in record name")
        << "UTF-8" << ok << "Record Descr" << fieldNames() << "Record Descr" << invalid;
    QTest::newRow("list name starts with a digit")
        << "UTF-8"
        << "1List" << ok << fieldNames() << "1List" << invalid;
    QTest::newRow("prefix without namespace")
        << "UTF-8" << ok << "a:b" << fieldNames() << "a:b" << invalid;
    // Each row keeps its own copy of the list, so changing bad or resetting it afterwards does not
    // change rows already added.
    bad[5] = QStringLiteral("Time<");
    QTest::newRow("markup in a field name") << "UTF-8" << ok << ok << bad << "Time<" << invalid;
    bad = fieldNames();
    bad[0] = QStringLiteral("-Log");
    QTest::newRow("field name starts with a hyphen")
        << "UTF-8" << ok << ok << bad << "-Log" << invalid;
    // A sound name that the declared encoding cannot hold is no invalid name: the message says
    // which encoding is in the way.
    bad = fieldNames();
    // "Données" is a valid XML name but cannot be written in US-ASCII, so the expected reason
    // names the encoding rather than calling the name invalid.
    bad[9] = QStringLiteral("Données");
    QTest::newRow("field name the encoding cannot hold")
        << "US-ASCII" << ok << ok << bad << QStringLiteral("Données")
        << QStringLiteral("cannot be written in the encoding US-ASCII");
    QTest::newRow("list name the encoding cannot hold")
        << "ISO-8859-1" << QString::fromUtf8("Użytkownicy") << ok << fieldNames()
        << QString::fromUtf8("Użytkownicy")
        << QStringLiteral("cannot be written in the encoding ISO-8859-1");
    // Five names for eleven exported columns: the sixth exported one (the hidden column is
    // not counted) is the first without a name.
    QTest::newRow("fewer names than columns")
        << "UTF-8" << ok << ok << fieldNames().mid(0, 5) << QStringLiteral("User")
        << QStringLiteral("No XML element name is given");
}

// Every row is tried against a path that does not exist and against a file with old content. The
// export must throw EVantreelError both times, and afterwards neither file may have been touched.
void TestXmlWriter::refusedBeforeTouchingTheFile() {
    QFETCH(QString, encoding);
    QFETCH(QString, list);
    QFETCH(QString, record);
    QFETCH(QStringList, fields);
    QFETCH(QString, named);
    QFETCH(QString, reason);

    auto grid = wt::AwkwardGrid();
    grid->Options.XMLEncoding = encoding;
    const QString missing = m_dir.filePath(QStringLiteral("never.xml"));
    const QString existing = m_dir.filePath(QStringLiteral("kept.xml"));
    // The file is rewritten before each row, so the comparison at the end always checks against
    // the same known bytes.
    wt::WriteAll(existing, "old content");
    for (const QString& path : {missing, existing}) {
        try {
            SaveToXML(*grid, path, list, record, fields, false);
            // Reached only if SaveToXML returned normally. QFAIL ends the test at once.
            QFAIL("the export was not refused");
        } catch (const EVantreelError& e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
    }
    // never.xml is never created by any row, so this check stays meaningful from row to row.
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(wt::readAll(existing), QByteArray("old content"));
}

// Builds main with a non-GUI Qt application. The tests need no display, only files and an optional
// python3.
QTEST_GUILESS_MAIN(TestXmlWriter)
#include "tst_xmlwriter.moc"
