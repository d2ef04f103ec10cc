/*
 * Qt Test checks for Regional: reading date and time text against the configured short date and
 * long time formats, the two-digit year window, the messages carried by EConvertError, turning day
 * values back into text, dropping time-zone fields from a long time pattern, and a round trip
 * under the system locale. Each data-driven check pairs a _data function that adds rows with a
 * test function that fetches the columns, sets up a fresh Regional and compares. The rows show the
 * value scheme: the whole part counts days from 30.12.1899 (value 0), and the fraction is the time
 * of day, so 0.5 is noon.
 */
#include "platform/base/Errors.h"
#include "platform/base/Regional.h"

#include <QLocale>
#include <QTest>

namespace {

// Keeps the last two digits of the year, zero-padded to width two, so 2005 gives "05" and 2024
// gives "24"; the window rows build their text from it.
QString twoDigits(int year) {
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// The slots run in declaration order, and each one builds its own Regional, so no state carries
// over from one check to the next.
class TestRegional : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textToDate_data();
    void textToDate();
    void twoDigitYearWindow_data();
    void twoDigitYearWindow();
    void textToTime_data();
    void textToTime();
    void errorMessages_data();
    void errorMessages();
    void textToDateOr();
    void dateText_data();
    void dateText();
    void timeText_data();
    void timeText();
    void timeZoneDropped_data();
    void timeZoneDropped();
    void systemFormatsReadBackWhatTheyShow();
};

void TestRegional::textToDate_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: the text is rejected

    // Rows that leave out the year expect the current year, so the expected dates are built from
    // today's date when the data is set up.
    const int year = QDate::currentDate().year();
    const QDate none;

    // The format fixes only the order of day, month and year; the rows below show that dots,
    // slashes and dashes in the text are all read with a dotted format, and leading zeros are
    // optional.
    QTest::newRow("dmy dots") << "dd.MM.yyyy"
                              << "05.01.2024" << QDate(2024, 1, 5);
    QTest::newRow("dmy no leading zeros") << "dd.MM.yyyy"
                                          << "5.1.2024" << QDate(2024, 1, 5);
    QTest::newRow("dmy slashes") << "dd.MM.yyyy"
                                 << "05/01/2024" << QDate(2024, 1, 5);
    QTest::newRow("dmy dashes") << "dd.MM.yyyy"
                                << "05-01-2024" << QDate(2024, 1, 5);
    QTest::newRow("surrounding blanks") << "dd.MM.yyyy"
                                        << "  05.01.2024\t" << QDate(2024, 1, 5);
    // Day zero must read as an ordinary date, since it is the date whose value is 0.
    QTest::newRow("day zero") << "dd.MM.yyyy"
                              << "30.12.1899" << QDate(1899, 12, 30);
    QTest::newRow("leap day") << "dd.MM.yyyy"
                              << "29.02.2024" << QDate(2024, 2, 29);
    QTest::newRow("missing year") << "dd.MM.yyyy"
                                  << "05.01" << QDate(year, 1, 5);
    // One separator after the last part is accepted, as many locales end a short date with a dot.
    QTest::newRow("closing separator") << "dd.MM.yyyy"
                                       << "05.01.2024." << QDate(2024, 1, 5);
    // A four-digit year is read literally even though the format asks for yy.
    QTest::newRow("mdy") << "M/d/yy"
                         << "1/5/2024" << QDate(2024, 1, 5);
    QTest::newRow("mdy missing year") << "M/d/yy"
                                      << "12/31" << QDate(year, 12, 31);
    QTest::newRow("ymd") << "yyyy-MM-dd"
                         << "2024-01-05" << QDate(2024, 1, 5);
    QTest::newRow("ymd dots") << "yyyy-MM-dd"
                              << "2024.1.5" << QDate(2024, 1, 5);
    // With a year-first format, two parts are taken as month then day, not as year then month.
    QTest::newRow("ymd missing year is month-day") << "yyyy-MM-dd"
                                                   << "01-05" << QDate(year, 1, 5);
    QTest::newRow("ymd with blanks after separators") << "yyyy. MM. dd."
                                                      << "2024. 01. 05." << QDate(2024, 1, 5);

    // Rows from here on must be rejected; an invalid QDate in the expected column marks them.
    QTest::newRow("impossible day") << "dd.MM.yyyy"
                                    << "31.02.2024" << none;
    QTest::newRow("no leap day") << "dd.MM.yyyy"
                                 << "29.02.2023" << none;
    QTest::newRow("month 13") << "dd.MM.yyyy"
                              << "05.13.2024" << none;
    QTest::newRow("day 0") << "dd.MM.yyyy"
                           << "00.01.2024" << none;
    QTest::newRow("year 0") << "dd.MM.yyyy"
                            << "01.01.0000" << none;
    // "31" falls in the month position of a month-first format, so the text is rejected instead of
    // being read in another order.
    QTest::newRow("mdy order applies") << "M/d/yy"
                                       << "31/12/2024" << none;
    QTest::newRow("empty") << "dd.MM.yyyy"
                           << "" << none;
    QTest::newRow("blanks only") << "dd.MM.yyyy"
                                 << "   " << none;
    QTest::newRow("one part") << "dd.MM.yyyy"
                              << "05" << none;
    QTest::newRow("four parts") << "dd.MM.yyyy"
                                << "05.01.2024.1" << none;
    // All separators in one text must be the same character.
    QTest::newRow("mixed separators") << "dd.MM.yyyy"
                                      << "05.01/2024" << none;
    QTest::newRow("empty part") << "dd.MM.yyyy"
                                << "05..2024" << none;
    QTest::newRow("other separator") << "dd.MM.yyyy"
                                     << "05:01:2024" << none;
    QTest::newRow("trailing text") << "dd.MM.yyyy"
                                   << "05.01.2024x" << none;
    // The date reader does not skip a trailing time, so text holding both date and time fails.
    QTest::newRow("time after the date") << "dd.MM.yyyy"
                                         << "05.01.2024 10:00" << none;
    QTest::newRow("five-digit year") << "dd.MM.yyyy"
                                     << "05.01.20240" << none;
    QTest::newRow("sign") << "dd.MM.yyyy"
                          << "-5.01.2024" << none;
    // Only numeric parts are read; month names are refused even when the format spells them out.
    QTest::newRow("month name") << "d MMM yyyy"
                                << "5 Jan 2024" << none;
}

void TestRegional::textToDate() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QDate, expected);

    Regional r;
    r.SetShortDateFormat(format);
    // The value is compared only when parsing succeeds, so its starting value plays no part in the
    // result.
    double value = -1;
    const bool ok = r.TryTextToDate(text, value);
    // Success must agree with the row's expectation before the value is compared.
    QCOMPARE(ok, expected.isValid());
    if (ok)
        QCOMPARE(Regional::ValueToDate(value), expected);
}

void TestRegional::twoDigitYearWindow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedYear");

    // The window is the hundred years that start fifty years before the current one.
    const int year = QDate::currentDate().year();
    QTest::newRow("this year") << "01.06." + twoDigits(year) << year;
    // For a current year of 2024 the window runs 1974 to 2073, so "74" reads as 1974 and "73" as
    // 2073.
    QTest::newRow("first year of the window") << "01.06." + twoDigits(year - 50) << year - 50;
    QTest::newRow("last year of the window") << "01.06." + twoDigits(year + 49) << year + 49;
    // Finds the year in the window that ends in 07; for 2024 it steps from 1974 up to 2007, so a
    // lone "7" must be windowed just like "07".
    int sevens = year - 50;
    while (sevens % 100 != 7)
        ++sevens;
    QTest::newRow("one digit") << "01.06.7" << sevens;
    // Years written with three or four digits bypass the window, so "0050" is year 50, not 2050.
    QTest::newRow("three digits are literal") << "01.06.999" << 999;
    QTest::newRow("four digits are literal") << "01.06.0050" << 50;
}

void TestRegional::twoDigitYearWindow() {
    QFETCH(QString, text);
    QFETCH(int, expectedYear);
    Regional r;
    r.SetShortDateFormat("dd.MM.yy");
    // TextToDate returns the value directly and raises on failure, unlike the Try form used above.
    QCOMPARE(Regional::ValueToDate(r.TextToDate(text)).year(), expectedYear);
}

void TestRegional::textToTime_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected"); // invalid: rejected

    const QTime none;
    // Minutes are required and seconds are optional; the long time format supplies the separator
    // the reader also accepts.
    QTest::newRow("h:m") << "HH:mm:ss"
                         << "12:34" << QTime(12, 34);
    QTest::newRow("h:m:s") << "HH:mm:ss"
                           << "1:02:03" << QTime(1, 2, 3);
    // The fraction is read as a decimal, so ".5" is 500 ms and ".999" is 999 ms; more than three
    // digits are rejected further down.
    QTest::newRow("milliseconds") << "HH:mm:ss"
                                  << "23:59:59.999" << QTime(23, 59, 59, 999);
    QTest::newRow("fraction digit") << "HH:mm:ss"
                                    << "12:00:00.5" << QTime(12, 0, 0, 500);
    QTest::newRow("surrounding blanks") << "HH:mm:ss"
                                        << " 08:15 " << QTime(8, 15);
    QTest::newRow("midnight") << "HH:mm:ss"
                              << "00:00:00" << QTime(0, 0);
    // An AM/PM marker is read even when the format has none: 12 AM maps to hour 0 and 12 PM stays
    // at 12.
    QTest::newRow("12 AM is midnight") << "HH:mm:ss"
                                       << "12:00 AM" << QTime(0, 0);
    QTest::newRow("12 PM is noon") << "HH:mm:ss"
                                   << "12:00 PM" << QTime(12, 0);
    QTest::newRow("pm without blank, lower case") << "HH:mm:ss"
                                                  << "1:30pm" << QTime(13, 30);
    QTest::newRow("am mixed case") << "h:mm:ss AP"
                                   << "11:59:59 Am" << QTime(11, 59, 59);
    // A format separated by dots makes the dot valid alongside the colon, and a fourth dotted
    // group is then read as milliseconds.
    QTest::newRow("locale separator") << "H.mm.ss"
                                      << "7.05.09" << QTime(7, 5, 9);
    QTest::newRow("colon with dotted locale") << "H.mm.ss"
                                              << "7:05:09" << QTime(7, 5, 9);
    QTest::newRow("dotted locale with milliseconds") << "H.mm.ss"
                                                     << "7.05.09.250" << QTime(7, 5, 9, 250);

    // Rows from here on must be rejected.
    QTest::newRow("hour 24") << "HH:mm:ss"
                             << "24:00" << none;
    QTest::newRow("minute 60") << "HH:mm:ss"
                               << "12:60" << none;
    QTest::newRow("second 60") << "HH:mm:ss"
                               << "12:00:60" << none;
    // With a marker the hour must lie in 1 to 12, so 0 AM and 13 PM both fail.
    QTest::newRow("0 AM") << "HH:mm:ss"
                          << "0:30 AM" << none;
    QTest::newRow("13 PM") << "HH:mm:ss"
                           << "13:00 PM" << none;
    QTest::newRow("hour alone") << "HH:mm:ss"
                                << "12" << none;
    // An hour alone is never a time, even with a marker.
    QTest::newRow("hour alone with PM") << "HH:mm:ss"
                                        << "7 PM" << none;
    QTest::newRow("open minute") << "HH:mm:ss"
                                 << "12:" << none;
    QTest::newRow("open second") << "HH:mm:ss"
                                 << "12:00:" << none;
    QTest::newRow("no hour") << "HH:mm:ss"
                             << ":30" << none;
    QTest::newRow("three-digit hour") << "HH:mm:ss"
                                      << "012:00" << none;
    QTest::newRow("four fraction digits") << "HH:mm:ss"
                                          << "12:00:00.1234" << none;
    // A dot is only a time separator when the format itself uses one.
    QTest::newRow("dot without locale") << "HH:mm:ss"
                                        << "12.30" << none;
    QTest::newRow("mixed separators") << "H.mm.ss"
                                      << "12:30.15" << none;
    QTest::newRow("empty") << "HH:mm:ss"
                           << "" << none;
    QTest::newRow("AM alone") << "HH:mm:ss"
                              << "AM" << none;
    QTest::newRow("trailing text") << "HH:mm:ss"
                                   << "12:00:00 UTC" << none;
    QTest::newRow("date instead") << "HH:mm:ss"
                                  << "05.01.2024" << none;
}

void TestRegional::textToTime() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QTime, expected);

    Regional r;
    r.SetLongTimeFormat(format);
    double value = -1;
    const bool ok = r.TryTextToTime(text, value);
    QCOMPARE(ok, expected.isValid());
    if (ok)
        QCOMPARE(Regional::ValueToTime(value), expected);
}

void TestRegional::errorMessages_data() {
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // The message quotes the text exactly as given, blanks included.
    QTest::newRow("date") << true << "31.02.2024"
                          << "'31.02.2024' is not a valid date";
    QTest::newRow("empty date") << true << ""
                                << "'' is not a valid date";
    QTest::newRow("date keeps its blanks") << true << " x "
                                           << "' x ' is not a valid date";
    QTest::newRow("time") << false << "25:00"
                          << "'25:00' is not a valid time";
    QTest::newRow("empty time") << false << ""
                                << "'' is not a valid time";
    // "%1" appears verbatim in the message, so the rejected text must not be treated as a
    // placeholder argument.
    QTest::newRow("time with a place marker") << false << "%1"
                                              << "'%1' is not a valid time";
}

void TestRegional::errorMessages() {
    QFETCH(bool, isDate);
    QFETCH(QString, text);
    QFETCH(QString, message);

    Regional r;
    r.SetShortDateFormat("dd.MM.yyyy");
    r.SetLongTimeFormat("HH:mm:ss");
    try {
        if (isDate)
            r.TextToDate(text);
        else
            r.TextToTime(text);
        // Reached only if the conversion returned instead of raising.
        QFAIL("no error raised");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestRegional::textToDateOr() {
    Regional r;
    r.SetShortDateFormat("dd.MM.yyyy");
    // On failure TextToDateOr returns the fallback instead of raising.
    QCOMPARE(r.TextToDateOr("not a date", 0.0), 0.0);
    QCOMPARE(r.TextToDateOr("05.01.2024", 0.0), Regional::DateToValue(QDate(2024, 1, 5)));
}

void TestRegional::dateText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // 0 is 30.12.1899 and negative values count back from it, so -1 is the day before.
    QTest::newRow("day zero") << "dd.MM.yyyy" << 0.0 << "30.12.1899";
    QTest::newRow("the day before") << "dd.MM.yyyy" << -1.0 << "29.12.1899";
    // The spreadsheet serial number of the same day, which is what makes exported dates agree.
    QTest::newRow("spreadsheet serial") << "dd.MM.yyyy" << 45296.0 << "05.01.2024";
    // The fraction is cut off, not rounded, so 45296.99 still shows 5 January.
    QTest::newRow("time part ignored") << "dd.MM.yyyy" << 45296.99 << "05.01.2024";
    QTest::newRow("short fields") << "M/d/yy" << 45296.0 << "1/5/24";
    // yy keeps its zero-padding, so 2005 shows as "05".
    QTest::newRow("two-digit year keeps its zero")
        << "d.M.yy" << Regional::DateToValue(QDate(2005, 1, 5)) << "5.1.05";
    QTest::newRow("iso") << "yyyy-MM-dd" << 45657.0 << "2024-12-31";
    QTest::newRow("year below 1000 padded")
        << "yyyy-MM-dd" << Regional::DateToValue(QDate(999, 3, 4)) << "0999-03-04";
    QTest::newRow("names") << "dddd, d. MMMM yyyy" << 45296.0 << "Friday, 5. January 2024";
    QTest::newRow("short names") << "ddd d MMM yyyy" << 45296.0 << "Fri 5 Jan 2024";
    QTest::newRow("quoted text") << "d 'de' M 'de' yyyy" << 45296.0 << "5 de 1 de 2024";
    // Quoted letters print as text, and a doubled quote inside quotes prints one quote, giving
    // "y'd".
    QTest::newRow("quoted letters and quote") << "yyyy'y''d'" << 45296.0 << "2024y'd";
    // A single y is not a year field and is copied out as the letter itself.
    QTest::newRow("lone y is text") << "d.M.y" << 45296.0 << "5.1.y";
    // Values with no representable date, NaN or roughly 8200 years past day zero, give an empty
    // string instead of raising.
    QTest::newRow("not a number") << "dd.MM.yyyy" << qQNaN() << "";
    QTest::newRow("beyond year 9999") << "dd.MM.yyyy" << 3e6 << "";
}

void TestRegional::dateText() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);

    Regional r;
    r.SetShortDateFormat(format);
    QCOMPARE(r.DateText(value), expected);
}

void TestRegional::timeText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Converts a clock time into the fraction of a day that TimeText reads.
    const auto at = [](int h, int m, int s, int ms = 0) {
        return Regional::TimeToValue(QTime(h, m, s, ms));
    };
    QTest::newRow("noon exactly") << "HH:mm:ss" << 0.5 << "12:00:00";
    // Times are rounded, not truncated: a hair before noon shows as 12:00:00, and a hair before
    // the end of the day wraps to 00:00:00.
    QTest::newRow("a hair before noon rounds up") << "HH:mm:ss" << 0.5 - 1e-12 << "12:00:00";
    QTest::newRow("a third of a day") << "HH:mm:ss" << 1.0 / 3.0 << "08:00:00";
    QTest::newRow("end of day rounds to midnight") << "HH:mm:ss" << 0.9999999999 << "00:00:00";
    QTest::newRow("date part ignored") << "HH:mm:ss" << 45296.75 << "18:00:00";
    // For negative values the time comes from the distance into the day, so -1.25 gives 06:00, not
    // 18:00.
    QTest::newRow("before day zero") << "HH:mm:ss" << -1.25 << "06:00:00";
    QTest::newRow("short fields") << "H:m:s" << at(7, 5, 9) << "7:5:9";
    // Without an AM/PM field, h counts the full 24 hours.
    QTest::newRow("h without AP counts the whole day") << "h:mm" << at(13, 5, 0) << "13:05";
    QTest::newRow("midnight with AP") << "h:mm:ss AP" << 0.0 << "12:00:00 AM";
    QTest::newRow("noon with AP") << "h:mm:ss AP" << 0.5 << "12:00:00 PM";
    QTest::newRow("afternoon with ap") << "hh:mm ap" << at(13, 5, 0) << "01:05 pm";
    // H stays 24-hour even beside a marker, and an upper-case marker prints PM.
    QTest::newRow("H stays 24-hour with AP") << "HH:mm A" << at(13, 5, 0) << "13:05 PM";
    QTest::newRow("milliseconds") << "HH:mm:ss.zzz" << at(1, 2, 3, 50) << "01:02:03.050";
    // z prints the fraction without trailing zeros: 50 ms shows as "05", and no milliseconds shows
    // as "0".
    QTest::newRow("fraction without trailing zeros") << "ss.z" << at(1, 2, 3, 50) << "03.05";
    QTest::newRow("no fraction") << "ss.z" << at(1, 2, 3) << "03.0";
    QTest::newRow("quoted text") << "HH 'h' mm 'min'" << at(14, 5, 0) << "14 h 05 min";
    // Date fields in the time format take the value's whole part, so a bare time of 0.25 lands on
    // day zero, 30 Dec.
    QTest::newRow("date fields show the value's day") << "d MMM HH:mm" << 45296.75 << "5 Jan 18:00";
    QTest::newRow("a time alone falls on day zero") << "d MMM HH:mm" << 0.25 << "30 Dec 06:00";
}

void TestRegional::timeText() {
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);

    Regional r;
    r.SetLongTimeFormat(format);
    QCOMPARE(r.TimeText(value), expected);
}

void TestRegional::timeZoneDropped_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("stored");

    // Zone fields, and the blank that joins them to the rest, are removed when the pattern is
    // stored; a t inside quotes is text and survives.
    QTest::newRow("after") << "HH:mm:ss t"
                           << "HH:mm:ss";
    QTest::newRow("before") << "t HH:mm:ss"
                            << "HH:mm:ss";
    QTest::newRow("after AP") << "h:mm:ss AP t"
                              << "h:mm:ss AP";
    QTest::newRow("long zone") << "HH:mm:ss tttt"
                               << "HH:mm:ss";
    QTest::newRow("quoted t kept") << "HH 'at' mm t"
                                   << "HH 'at' mm";
}

void TestRegional::timeZoneDropped() {
    QFETCH(QString, pattern);
    QFETCH(QString, stored);
    Regional r;
    r.SetLongTimeFormat(pattern);
    // LongTimeFormat returns the pattern as stored, after zone fields are removed.
    QCOMPARE(r.LongTimeFormat(), stored);
}

// Whatever the user's locale, a shown date and time must read back as the same value (the C
// locale's own short date spells out the month and would not).
void TestRegional::systemFormatsReadBackWhatTheyShow() {
    // Skipped unless the system locale is C, the locale the test environment sets up.
    if (QLocale::system().language() != QLocale::C)
        QSKIP("checked under the C locale that the test environment sets");
    // A default-built Regional is left on the system formats, which is what this round trip
    // checks.
    const Regional r;
    const double day = Regional::DateToValue(QDate(2024, 1, 5));
    // Compared exactly, so reading back must reproduce the same double that DateToValue produced.
    QCOMPARE(r.TextToDate(r.DateText(day)), day);
    const double time = Regional::TimeToValue(QTime(13, 5, 9));
    QCOMPARE(r.TextToTime(r.TimeText(time)), time);
}

// Runs the suite with a core application and no GUI; the moc include below is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
