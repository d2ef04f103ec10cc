// HTML export read back by Python's html.parser, and appending into an existing document.

#include "platform/writers/GridWriters.h"
#include "support_writers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// CR LF pairs are replaced before lone CRs; in the other order, "a\r\nb" would end up with two
// line feeds.
QString lineFeeds(QString s) {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// A cell text as the HTML export shows it: the control characters that HTML forbids replaced.
QString shownText(const QString& s) {
    // Line ends are normalised first, so a CR never survives to the check. Tab and LF are kept,
    // while C0 controls and 0x7F to 0x9F each become U+FFFD.
    QString out = lineFeeds(s);
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F))
            c = QChar(0xFFFD);
    }
    return out;
}

// Splits the style attribute on semicolons so checks do not depend on declaration order. A cell
// without a style gives an empty list.
QStringList styleParts(const QJsonObject& cell) {
    return cell["attrs"].toObject()["style"].toString().split(u';', Qt::SkipEmptyParts);
}

} // namespace

class TestHtmlWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentReadBack_data();
    void documentReadBack();
    void prefixAndSuffixAsGiven();
    void controlCharactersReplaced();
    void appendBeforeClosingBody_data();
    void appendBeforeClosingBody();
    void appendWithNothingToAppendTo_data();
    void appendWithNothingToAppendTo();

private:
    // Same pattern as in the CSV test: errors are logged, and an empty object signals failure.
    QJsonObject read(const QString& path) {
        QString error;
        const QJsonValue v = wt::RunPython(wt::HtmlReaderScript(), {path}, &error);
        if (!error.isEmpty())
            qWarning().noquote() << error;
        return v.toObject();
    }
    // Checks one table against the fixture's exported rows.
    void checkTable(const QJsonObject& table, bool colors);
    QTemporaryDir m_dir;
};

// Compares one parsed table with the fixture: header tags, cell texts after control characters are
// replaced, alignment and type colours when colours are on, and the tooltip carried by row 1.
void TestHtmlWriter::checkTable(const QJsonObject& table, bool colors) {
    // The table must hold the title row and the data rows the filter leaves, without the hidden
    // column.
    const QList<QStringList> rows = wt::ExpectedRows(true, false);
    const QJsonArray got = table["rows"].toArray();
    QCOMPARE(got.size(), rows.size());
    // Exported columns: the hidden one is left out, so grid column c >= 2 is at c - 1.
    const int msAt = colMs - 1;
    const int typeAt = colType - 1;
    const int textAt = colMessageText - 1;
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonArray cells = got[i].toArray();
        QCOMPARE(cells.size(), rows[i].size());
        for (int k = 0; k < cells.size(); ++k) {
            const QJsonObject cell = cells[k].toObject();
            // Only the title row uses th cells; every data row uses td.
            QCOMPARE(cell["tag"].toString(), i == 0 ? QStringLiteral("th") : QStringLiteral("td"));
            QCOMPARE(cell["text"].toString(), shownText(rows[i][k]));
            // Without colours, no cell may have a style attribute at all, so alignment goes away
            // too.
            if (!colors)
                QVERIFY(!cell["attrs"].toObject().contains("style"));
        }
        // Alignment comes out as inline styles only when colours are exported.
        if (colors) {
            QVERIFY(styleParts(cells[msAt].toObject()).contains("text-align:right"));
            QVERIFY(styleParts(cells[typeAt].toObject()).contains("text-align:center"));
        }
    }
    // The comment of row 1's message text, as its tooltip.
    QCOMPARE(got[1].toArray()[textAt].toObject()["attrs"].toObject()["title"].toString(),
             wt::AwkwardComment());
    // Row 1 is the E row: ErrorBrush 0x000000FF must come out as #FF0000 and ErrorFont as #FFFFFF,
    // and the cell is also bold.
    if (colors) {
        const QStringList error = styleParts(got[1].toArray()[typeAt].toObject());
        QVERIFY(error.contains("background-color:#FF0000"));
        QVERIFY(error.contains("color:#FFFFFF"));
        QVERIFY(error.contains("font-weight:bold"));
        const QStringList warning = styleParts(got[2].toArray()[typeAt].toObject());
        QVERIFY(warning.contains("background-color:#FFFF00"));
        QVERIFY(warning.contains("color:#000000"));
        // S has no colours in the fixture.
        QVERIFY(!styleParts(got[3].toArray()[typeAt].toObject()).join(';').contains("color"));
    }
}

void TestHtmlWriter::documentReadBack_data() {
    QTest::addColumn<bool>("colors");
    QTest::newRow("with colours") << true;
    QTest::newRow("without colours") << false;
}

void TestHtmlWriter::documentReadBack() {
    QFETCH(bool, colors);
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");

    auto grid = wt::AwkwardGrid();
    THTMLSettings& html = grid->Options.HTMLSettings;
    html.ExportColors = colors;
    // The title holds markup characters, a quote and Polish letters. It must come back unchanged,
    // so the writer has to escape it and write UTF-8.
    html.Title = QString::fromUtf8("Logs <&> \"Zażółć\"");
    html.BorderSize = 3;
    html.CellSpacing = 4;
    html.CellPadding = 5;
    // A width of 80 must be written as the attribute value "80%".
    html.Width = 80;
    const QString path = m_dir.filePath(QStringLiteral("doc.html"));
    SaveToHTML(*grid, path, false);

    const QJsonObject r = read(path);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r["doctype"].toString().toLower(), QStringLiteral("doctype html"));
    // A meta element whose only attribute is charset="utf-8" must be present.
    QVERIFY(r["metas"].toArray().contains(QJsonObject{{"charset", "utf-8"}}));
    QCOMPARE(r["title"].toString(), html.Title);
    const QJsonArray tables = r["tables"].toArray();
    QCOMPARE(tables.size(), 1);
    const QJsonObject attrs = tables[0].toObject()["attrs"].toObject();
    QCOMPARE(attrs["border"].toString(), QStringLiteral("3"));
    QCOMPARE(attrs["cellspacing"].toString(), QStringLiteral("4"));
    QCOMPARE(attrs["cellpadding"].toString(), QStringLiteral("5"));
    QCOMPARE(attrs["width"].toString(), QStringLiteral("80%"));
    checkTable(tables[0].toObject(), colors);
}

// Byte positions show the prefix and suffix are written verbatim and in place. The prefix's &amp;
// must appear as written, not escaped a second time.
void TestHtmlWriter::prefixAndSuffixAsGiven() {
    auto grid = wt::AwkwardGrid();
    grid->Options.HTMLSettings.PrefixText = QStringLiteral("<h1 class=\"x\">Before &amp;</h1>");
    grid->Options.HTMLSettings.SuffixText = QStringLiteral("<p>After</p>");
    const QString path = m_dir.filePath(QStringLiteral("fix.html"));
    SaveToHTML(*grid, path, false);
    const QByteArray bytes = wt::readAll(path);
    const qsizetype prefix = bytes.indexOf("<h1 class=\"x\">Before &amp;</h1>");
    const qsizetype table = bytes.indexOf("<table");
    const qsizetype tableEnd = bytes.indexOf("</table>");
    const qsizetype suffix = bytes.indexOf("<p>After</p>");
    QVERIFY(prefix > bytes.indexOf("<body>"));
    QVERIFY(prefix < table);
    QVERIFY(tableEnd < suffix);
    QVERIFY(suffix < bytes.indexOf("</body>"));
}

// NUL and the other control characters but tab, line feed and carriage return are not allowed
// in HTML, not even as references; they become U+FFFD in texts, tooltips and the title.
void TestHtmlWriter::controlCharactersReplaced() {
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");
    // Builds all 32 C0 controls followed by 0x7F, 0x85 and 0x9F: 35 characters.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    controls += QChar(0x7F);
    controls += QChar(0x85);
    controls += QChar(0x9F);
    const QString text = QStringLiteral("<") + controls + QStringLiteral("\u00A0\u00E9>");
    // Worked: 0 to 8 give nine U+FFFD, tab and LF stay, 11 and 12 give two U+FFFD, and the lone CR
    // (13) becomes LF. Then 14 to 31 give eighteen U+FFFD, plus three for 0x7F, 0x85 and 0x9F.
    // NBSP and é are above 0x9F and stay.
    const QString cleaned = QStringLiteral("<") + QString(9, QChar(0xFFFD)) +
                            QStringLiteral("\t\n") + QString(2, QChar(0xFFFD)) +
                            QStringLiteral("\n") + QString(18 + 3, QChar(0xFFFD)) +
                            QStringLiteral("\u00A0\u00E9>");

    auto grid = std::make_unique<StringGrid>(2);
    grid->SetRowCount(2);
    // The title cell gets NUL and U+0001, so it must read back as "Title" with two U+FFFD.
    grid->SetCells(0, 0, QStringLiteral("Title") + controls.left(2));
    grid->SetCells(1, 0, QStringLiteral("plain"));
    grid->SetCells(0, 1, text);
    grid->SetCells(1, 1, QStringLiteral("tab\there"));
    grid->SetFixedRows(1);
    grid->AddComment(1, 1, QStringLiteral("tip") + controls);
    // ESC in the document title must also be replaced.
    grid->Options.HTMLSettings.Title = QStringLiteral("doc") + QChar(0x1B);
    const QString path = m_dir.filePath(QStringLiteral("controls.html"));
    SaveToHTML(*grid, path, false);

    const QString written = QString::fromUtf8(wt::readAll(path));
    // Scans the raw written file, not the parsed result, so even a forbidden character that the
    // parser would drop is caught. CR is allowed here because the file's own line ends may use it.
    for (const QChar c : written) {
        const char16_t u = c.unicode();
        QVERIFY2(
            !((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F)),
            qPrintable(QStringLiteral("U+%1 written").arg(int(u), 4, 16, QLatin1Char('0'))));
    }
    const QJsonObject r = read(path);
    QCOMPARE(r["title"].toString(), QStringLiteral("doc\uFFFD"));
    const QJsonArray rows = r["tables"].toArray()[0].toObject()["rows"].toArray();
    QCOMPARE(rows[0].toArray()[0].toObject()["text"].toString(),
             QStringLiteral("Title\uFFFD\uFFFD"));
    QCOMPARE(rows[1].toArray()[0].toObject()["text"].toString(), cleaned);
    // A tab inside a cell is allowed and must come through untouched.
    QCOMPARE(rows[1].toArray()[1].toObject()["text"].toString(), QStringLiteral("tab\there"));
    // In an attribute CR and LF stay what they are.
    QCOMPARE(rows[1].toArray()[1].toObject()["attrs"].toObject()["title"].toString(),
             QStringLiteral("tip") + QString(9, QChar(0xFFFD)) + QStringLiteral("\t\n") +
                 QString(2, QChar(0xFFFD)) + QStringLiteral("\r") + QString(18 + 3, QChar(0xFFFD)));
}

void TestHtmlWriter::appendBeforeClosingBody_data() {
    QTest::addColumn<QByteArray>("existing"); // empty: the first export is our own
    QTest::addColumn<QByteArray>("tail");     // what must stay at the end; empty: nothing

    // The tail is what the writer's own document ends with, so the new table has to go before its
    // closing body tag.
    QTest::newRow("our own document") << QByteArray() << QByteArray("</body>\r\n</html>\r\n");
    // The closing tag must be found in any letter case and with a blank before >. Everything after
    // it, including the comment, has to stay behind the insertion.
    QTest::newRow("upper case, blank before >, text after")
        << QByteArray("<html><BODY>\n<p>old</p>\n</Body >\n<!-- kept -->\n</html>")
        << QByteArray("</Body >\n<!-- kept -->\n</html>");
    // The escaped text inside pre is not a tag. Of the two real closing tags, the insertion must
    // go before the last one.
    QTest::newRow("the last of several")
        << QByteArray("<body><pre>&lt;/body&gt;</pre></body><body></BODY>tail")
        << QByteArray("</BODY>tail");
    // With no closing body tag at all, the export is added at the end, so nothing must follow it.
    QTest::newRow("no closing body: at the end") << QByteArray("<p>fragment</p>") << QByteArray();
    // The tag </bodyguard> merely starts with "body" and must not be taken for a closing body tag.
    QTest::newRow("not a body tag") << QByteArray("<p>x</p></bodyguard>") << QByteArray();
}

void TestHtmlWriter::appendBeforeClosingBody() {
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, tail);
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");

    auto grid = wt::AwkwardGrid();
    grid->Options.HTMLSettings.PrefixText = QStringLiteral("<p>pre</p>");
    const QString path = m_dir.filePath(QStringLiteral("append.html"));
    QFile::remove(path);
    int tablesBefore = 0;
    if (existing.isEmpty()) {
        // Appending to a missing file writes a whole document. It is read back so head and tail
        // can be cut from it like a given file.
        SaveToHTML(*grid, path, true); // missing file: a whole document
        existing = wt::readAll(path);
        tablesBefore = 1;
    } else {
        wt::WriteAll(path, existing);
    }
    SaveToHTML(*grid, path, true);

    const QByteArray bytes = wt::readAll(path);
    // Head is the existing content before the tail. For example, "no closing body" has an empty
    // tail, so head is the whole fragment and everything new counts as inserted.
    const QByteArray head = existing.left(existing.size() - tail.size());
    QVERIFY(bytes.startsWith(head));
    QVERIFY(bytes.endsWith(tail));
    const QByteArray inserted = bytes.mid(head.size(), bytes.size() - head.size() - tail.size());
    QVERIFY(inserted.contains("<p>pre</p>"));
    // The insertion brings the prefix and exactly one table. The table's own document head is not
    // repeated.
    QCOMPARE(inserted.count("<table"), 1);
    QCOMPARE(inserted.count("</table>"), 1);

    const QJsonObject r = read(path);
    const QJsonArray tables = r["tables"].toArray();
    // The given fragments hold no table; the writer's own document holds one, so the file gains
    // one more table either way.
    QCOMPARE(tables.size(), tablesBefore + 1);
    // Every table in the file is checked with colours, so the appended export is expected to carry
    // them under the fixture's settings.
    for (const QJsonValue& t : tables)
        checkTable(t.toObject(), true);
}

void TestHtmlWriter::appendWithNothingToAppendTo_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << false;
    QTest::newRow("empty file") << true;
}

void TestHtmlWriter::appendWithNothingToAppendTo() {
    QFETCH(bool, exists);
    auto grid = wt::AwkwardGrid();
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.html"));
    // The reference output: a plain save of the same grid.
    SaveToHTML(*grid, fresh, false);

    // Without a document to go into, the table gets one of its own: a bare table would lack
    // the charset declaration, and browsers would misread every character beyond ASCII.
    const QString path = m_dir.filePath(QStringLiteral("nothing.html"));
    QFile::remove(path);
    if (exists)
        wt::WriteAll(path, QByteArray());
    // Confirms the setup: the file is absent or present and empty, as the data row says.
    QCOMPARE(QFile::exists(path), exists);
    SaveToHTML(*grid, path, true);
    QCOMPARE(wt::readAll(path), wt::readAll(fresh));
}

QTEST_GUILESS_MAIN(TestHtmlWriter)
#include "tst_htmlwriter.moc"
