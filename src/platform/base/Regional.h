#pragma once
// Regional settings: the short date format and the long time format, text-to-date and
// text-to-time conversion, and the display of date and time values.
//
// Dates and times are values as the spreadsheet world knows them: a date is a whole count of
// days since day zero, 30 December 1899; a time is the fraction of one day.
//
// The formats come from the user's locale (QLocale::system()) at start; tests set them
// explicitly. Conversion from text takes the order of day, month and year from the short date
// format and accepts '.', '/' or '-' as separator; a missing year means the current year and a
// two-digit year is placed within 50 years before and after the current year. Times are
// "h:m", "h:m:s" or "h:m:s.zzz", optionally followed by AM or PM.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <vector>

class Regional {
public:
    // The settings used by the whole program.
    static Regional& Instance();

    Regional(); // from QLocale::system()

    // Qt date/time patterns, e.g. "dd.MM.yyyy", "M/d/yy", "HH:mm:ss", "h:mm:ss AP". A time
    // zone field ("t") is dropped from the time pattern with the blanks that set it apart.
    void SetShortDateFormat(const QString& pattern);
    void SetLongTimeFormat(const QString& pattern);
    const QString& ShortDateFormat() const { return m_dateFormat; }
    const QString& LongTimeFormat() const { return m_timeFormat; }

    // Conversions; the throwing ones raise EConvertError with "'<text>' is not a valid date"
    // or "'<text>' is not a valid time".
    double TextToDate(const QString& text) const;
    double TextToTime(const QString& text) const;
    bool TryTextToDate(QStringView text, double& value) const;
    bool TryTextToTime(QStringView text, double& value) const;
    double TextToDateOr(const QString& text, double def) const;

    // Display: a date in the short date format, a time in the long time format.
    QString DateText(double value) const;
    QString TimeText(double value) const;

    static QDate DayZero() { return QDate(1899, 12, 30); }
    static double DateToValue(QDate date);
    static QDate ValueToDate(double value);
    static double TimeToValue(QTime time);
    static QTime ValueToTime(double value);

private:
    // A pattern compiled once, so that showing a value needs no pattern parsing.
    struct Token {
        enum Kind : unsigned char {
            Literal,
            Day1,
            Day2,
            DayName3,
            DayName4,
            Month1,
            Month2,
            MonthName3,
            MonthName4,
            Year2,
            Year4,
            Hour24_1,
            Hour24_2,
            Hour12_1,
            Hour12_2,
            Minute1,
            Minute2,
            Second1,
            Second2,
            Fraction1,
            Fraction3,
            AmPmUpper,
            AmPmLower,
        };
        Kind kind = Literal;
        QString text; // Literal only
    };
    struct Fields;
    static Fields fieldsOf(double value);
    static std::vector<Token> compile(const QString& pattern);
    static QString render(const std::vector<Token>& tokens, const Fields& f);

    QString m_dateFormat;
    QString m_timeFormat;
    int m_order = 0; // 0 day-month-year, 1 month-day-year, 2 year-month-day
    std::vector<Token> m_dateTokens;
    std::vector<Token> m_timeTokens;
    QChar m_timeSeparator = u':'; // the locale's, accepted besides ':'
};

// Shorthands on Regional::Instance().
double TextToDate(const QString& text);
double TextToTime(const QString& text);
QString DateText(double value);
QString TimeText(double value);
