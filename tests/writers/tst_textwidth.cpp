// Display widths of texts, as a fixed-pitch font or a terminal shows them.

#include "platform/writers/TextWidth.h"
#include "support_writers.h"

#include <QJsonArray>
#include <QTest>

class TestTextWidth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widths_data();
    void widths();
    void everyCodePointAgainstUnicodeData();
};

void TestTextWidth::widths_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("width");
    const auto row = [](const char* name, const QString& text, qsizetype width) {
        QTest::newRow(name) << text << width;
    };
    row("empty", QString(), 0);
    row("ASCII and Latin-1", QStringLiteral("abc é"), 5);
    row("control characters count one", QStringLiteral("a\tb\x01"), 4);
    row("Chinese", QString::fromUtf8("显示应用程序日志"), 16);
    row("CJK punctuation and ideographic space", QString::fromUtf8("，。\u3000“"), 7);
    row("fullwidth and halfwidth forms", QString::fromUtf8("ＡＢｱｲ"), 6);
    row("Japanese kana", QString::fromUtf8("ひらカタ"), 8);
    row("Hangul syllables", QString::fromUtf8("한국어"), 6);
    row("conjoining Hangul jamo", QString::fromUtf8("\u1100\u1161\u11A8"), 2);
    row("combining accents", QString::fromUtf8("e\u0301a\u0300\u0323"), 2);
    row("enclosing mark", QString::fromUtf8("1\u20DD"), 1);
    row("Thai vowel sign", QString::fromUtf8("\u0E01\u0E31"), 1);
    row("format characters", QString::fromUtf8("a\u200Bb\u200D\uFEFF"), 2);
    row("soft hyphen", QString::fromUtf8("a\u00ADb"), 3);
    row("emoji beyond the BMP", QString::fromUtf8("😀x"), 3);
    row("CJK extension B", QString::fromUtf8("𠀀"), 2);
    row("narrow character beyond the BMP", QString::fromUtf8("𝔸"), 1);
    row("lone surrogates", QString(QChar(0xDC00)) + QChar(0xD800) + u'x', 3);
    row("a pair beyond the BMP that is narrow", QString(QChar(0xD800)) + QChar(0xDC00), 1);
    row("Cyrillic and Greek", QString::fromUtf8("Жизнь αβγ"), 9);
}

void TestTextWidth::widths() {
    QFETCH(QString, text);
    QFETCH(qsizetype, width);
    QCOMPARE(writers::DisplayWidth(text), width);
}

// Every code point against Python's copy of the Unicode data: East Asian Width W and F two
// columns, non-spacing and enclosing marks and format characters none.
void TestTextWidth::everyCodePointAgainstUnicodeData() {
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");
    // Runs of code points whose expected width is the same, as [first, width] pairs.
    const char* script = R"PY(
import json, unicodedata as u
DEFAULT_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]
def width(cp):
    c = chr(cp)
    cat = u.category(c)
    if cat in ('Mn', 'Me') or (cat == 'Cf' and cp != 0xAD):
        return 0
    if 0x1160 <= cp <= 0x11FF or 0xD7B0 <= cp <= 0xD7FF:
        return 0
    if cat == 'Cn':
        return 2 if any(a <= cp <= b for a, b in DEFAULT_WIDE) else 1
    return 2 if u.east_asian_width(c) in ('W', 'F') else 1
runs, last = [], None
for cp in range(0x110000):
    if 0xD800 <= cp <= 0xDFFF:
        continue
    w = width(cp)
    if w != last:
        runs.append([cp, w])
        last = w
print(json.dumps({'unicode': u.unidata_version, 'runs': runs}))
)PY";
    QString error;
    const QJsonValue result = wt::RunPython(QString::fromUtf8(script), {}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonArray runs = result[QStringLiteral("runs")].toArray();
    QVERIFY(runs.size() > 100);

    // Qt and Python may carry different Unicode versions; a code point that one of them does
    // not know yet is left out rather than failing the test on the version gap.
    QStringList wrong;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const char32_t first = static_cast<char32_t>(runs[r][0].toInt());
        const char32_t end =
            r + 1 < runs.size() ? static_cast<char32_t>(runs[r + 1][0].toInt()) : 0x110000;
        const int expected = runs[r][1].toInt();
        for (char32_t cp = first; cp < end; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            const int got = writers::CharWidth(cp);
            if (got != expected && QChar::category(cp) != QChar::Other_NotAssigned &&
                wrong.size() < 20)
                wrong << QStringLiteral("U+%1: %2 not %3")
                             .arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0'))
                             .arg(got)
                             .arg(expected);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(result[QStringLiteral("unicode")].toString() + ": " +
                                         wrong.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestTextWidth)
#include "tst_textwidth.moc"
