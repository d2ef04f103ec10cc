/*
 * Converts between text and day values, in which the whole part counts days from day zero and the
 * fraction is the time of day, following the system locale's short date and long time patterns.
 * Each setter compiles its pattern into tokens once; the date setter also records whether typed
 * dates are read day, month or year first. Output goes from a value through fieldsOf into Fields
 * and then through render over the tokens. Typed text is parsed by hand and follows only that
 * recorded order and the time separator, not the full pattern. The free functions at the end all
 * go through the one shared Instance.
 */
#include "platform/base/Regional.h"

#include "platform/base/Errors.h"

#include <QDateTime>
#include <QLocale>
#include <QVarLengthArray>
#include <cmath>

namespace {

// A day value is a Julian day minus this number, so the value 1.0 is 31 December 1899.
constexpr qint64 kDayZeroJulian = 2415019; // 30 December 1899
// 24 × 60 × 60 × 1000, the divisor that turns milliseconds into a fraction of a day.
constexpr qint64 kMsPerDay = 86400000;
// 1 January 0001 and 31 December 9999 as day values: the years a four-digit field can show.
constexpr double kFirstDay = -693593.0;
// kLastDay + 1.0 is the first value refused by DateText and ValueToDate, so any time on the last
// day still passes.
constexpr double kLastDay = 2958465.0;

// Indexed by month - 1. These English names are used whatever the locale, since only the pattern
// comes from it.
const char16_t* const kMonthShort[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                       u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t* const kMonthLong[] = {u"January",   u"February", u"March",    u"April",
                                      u"May",       u"June",     u"July",     u"August",
                                      u"September", u"October",  u"November", u"December"};
// Indexed by QDate::dayOfWeek() - 1, which runs from 1 for Monday to 7 for Sunday.
const char16_t* const kDayShort[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
const char16_t* const kDayLong[] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                    u"Friday", u"Saturday", u"Sunday"};

// Asking for the local date means a time-zone look-up, too slow for every typed date of a large
// report; the year is looked up again once a minute.
int currentYear() {
    // Each thread keeps its own cache, so no lock is needed; a year of 0 marks a cache not yet
    // filled.
    thread_local qint64 checkedAt = 0;
    thread_local int year = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // now < checkedAt catches a clock that was set back, which would otherwise keep the old year
    // until the clock caught up.
    if (year == 0 || now < checkedAt || now - checkedAt >= 60) {
        year = QDate::currentDate().year();
        checkedAt = now;
    }
    return year;
}

bool isBlank(QChar c) {
    // Every code unit up to the space counts as blank, control characters included.
    return c.unicode() <= 0x20;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads 1 to maxDigits decimal digits at pos.
bool readNumber(QStringView s, qsizetype& pos, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        // A run longer than maxDigits fails rather than stopping early, so "12345" with a maximum
        // of 4 is no number at all, not 1234 followed by 5.
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (s[pos].unicode() - u'0');
        ++pos;
    }
    // When pos holds no digit, this fails and pos is left where it was.
    return digits > 0;
}

// The locale's long time format carries a time-zone field that a time of day without a zone
// cannot fill; it goes, with the blanks that set it apart.
QString withoutTimeZone(const QString& pattern) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The quote itself is copied, so quoted text stays quoted for compile, and a 't' inside
        // quotes is kept.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u't') {
            out += c;
            continue;
        }
        // The whole run of 't' goes at once, then the blanks before it, so "HH:mm:ss t" becomes
        // "HH:mm:ss".
        while (i + 1 < pattern.size() && pattern[i + 1] == u't')
            ++i;
        while (!out.isEmpty() && out.back() == u' ')
            out.chop(1);
        // When the zone came first, as in "t HH:mm", the blanks after it are skipped instead,
        // giving "HH:mm".
        if (out.isEmpty()) {
            while (i + 1 < pattern.size() && pattern[i + 1] == u' ')
                ++i;
        }
    }
    return out.trimmed();
}

// Writes value in decimal, zero-padded on the left to width but never cut: 7 at width 2 gives
// "07", and 123 at width 2 gives "123". The value must not be negative.
void appendNumber(QVarLengthArray<char16_t, 64>& out, int value, int width) {
    // Twelve slots are more than the ten digits of any int.
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out.append(u'0');
    while (n > 0)
        out.append(digits[--n]);
}

void appendText(QVarLengthArray<char16_t, 64>& out, const char16_t* text) {
    for (; *text; ++text)
        out.append(*text);
}

} // namespace

// The broken-down value passed from fieldsOf to render; dayOfWeek starts at 1 so that the name
// tables stay in range even for default Fields.
struct Regional::Fields {
    int year = 0, month = 0, day = 0, dayOfWeek = 1;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

Regional& Regional::Instance() {
    // Built once, on first use, from the system locale; later changes go through the setters.
    static Regional instance;
    return instance;
}

Regional::Regional() {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        // The C locale's own short date spells out the month, which a typed date cannot be read
        // back from; use a numeric form in the same day-month-year order.
        SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
        return;
    }
    // The locale's patterns go through the same setters, so tokens, order and separator are all
    // derived in one place.
    SetShortDateFormat(locale.dateFormat(QLocale::ShortFormat));
    SetLongTimeFormat(locale.timeFormat(QLocale::LongFormat));
}

// Quoted text and every character that is no field letter become literal tokens; each run of a
// field letter becomes one field token. Example: "dd.MM.yyyy" gives Day2, ".", Month2, ".", Year4.
std::vector<Regional::Token> Regional::compile(const QString& pattern) {
    std::vector<Token> tokens;
    auto literal = [&tokens](QStringView text) {
        // Adjacent literal pieces are merged into one token, and SetLongTimeFormat relies on this
        // when it reads the single token after the hour.
        if (tokens.empty() || tokens.back().kind != Token::Literal)
            tokens.push_back(Token{Token::Literal, QString()});
        tokens.back().text += text;
    };
    auto field = [&tokens](Token::Kind kind) { tokens.push_back(Token{kind, QString()}); };

    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Two quotes outside a quoted part stand for one quote character.
            if (i + 1 < n && pattern[i + 1] == u'\'') {
                literal(u"'");
                i += 2;
                continue;
            }
            ++i;
            QString text;
            // An unclosed quote runs to the end of the pattern as literal text.
            while (i < n) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < n && pattern[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += pattern[i++];
            }
            literal(text);
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && pattern[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'd':
        case u'M': {
            // Longer runs are taken four letters at a time: "ddddd" gives DayName4 followed by
            // Day1.
            const qsizetype take = std::min<qsizetype>(run, 4);
            static constexpr Token::Kind days[] = {Token::Day1, Token::Day2, Token::DayName3,
                                                   Token::DayName4};
            static constexpr Token::Kind months[] = {Token::Month1, Token::Month2,
                                                     Token::MonthName3, Token::MonthName4};
            field(c == u'd' ? days[take - 1] : months[take - 1]);
            i += take;
            break;
        }
        case u'y':
            // As in Qt's own formatting: "yyyy", "yy", and a lone 'y' is plain text.
            if (run >= 4) {
                field(Token::Year4);
                i += 4;
            } else if (run >= 2) {
                field(Token::Year2);
                i += 2;
            } else {
                literal(u"y");
                ++i;
            }
            break;
        case u'H':
        case u'h':
        case u'm':
        case u's': {
            // At most two letters are taken, so "HHH" gives Hour24_2 followed by Hour24_1.
            const bool two = run >= 2;
            Token::Kind kind = Token::Second1;
            if (c == u'H')
                kind = two ? Token::Hour24_2 : Token::Hour24_1;
            else if (c == u'h')
                kind = two ? Token::Hour12_2 : Token::Hour12_1;
            else if (c == u'm')
                kind = two ? Token::Minute2 : Token::Minute1;
            else
                kind = two ? Token::Second2 : Token::Second1;
            field(kind);
            i += two ? 2 : 1;
            break;
        }
        case u'z':
            // One or three letters are taken at a time, so "zz" gives two Fraction1 tokens.
            field(run >= 3 ? Token::Fraction3 : Token::Fraction1);
            i += run >= 3 ? 3 : 1;
            break;
        case u'A':
        case u'a': {
            const QChar p = c == u'A' ? u'P' : u'p';
            field(c == u'A' ? Token::AmPmUpper : Token::AmPmLower);
            // "AP" or "ap" is one field, as is a lone "A" or "a"; the case of the letter sets the
            // case of the output.
            i += (i + 1 < n && pattern[i + 1] == p) ? 2 : 1;
            break;
        }
        case u't':
            i += run; // a time zone: a time of day has none
            break;
        default:
            literal(QStringView(&pattern.constData()[i], 1));
            ++i;
            break;
        }
    }

    // Without a day-period field 'h' counts the hours of the whole day, as in Qt.
    bool twelve = false;
    for (const Token& t : tokens)
        twelve = twelve || t.kind == Token::AmPmUpper || t.kind == Token::AmPmLower;
    if (!twelve) {
        for (Token& t : tokens) {
            if (t.kind == Token::Hour12_1)
                t.kind = Token::Hour24_1;
            else if (t.kind == Token::Hour12_2)
                t.kind = Token::Hour24_2;
        }
    }
    return tokens;
}

// Builds the text in a buffer that holds 64 code units on the stack and moves to the heap only for
// longer output.
QString Regional::render(const std::vector<Token>& tokens, const Fields& f) {
    QVarLengthArray<char16_t, 64> out;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            for (QChar c : t.text)
                out.append(c.unicode());
            break;
        case Token::Day1:
        case Token::Day2:
            appendNumber(out, f.day, t.kind == Token::Day2 ? 2 : 1);
            break;
        case Token::DayName3:
            appendText(out, kDayShort[f.dayOfWeek - 1]);
            break;
        case Token::DayName4:
            appendText(out, kDayLong[f.dayOfWeek - 1]);
            break;
        case Token::Month1:
        case Token::Month2:
            appendNumber(out, f.month, t.kind == Token::Month2 ? 2 : 1);
            break;
        case Token::MonthName3:
            appendText(out, kMonthShort[f.month - 1]);
            break;
        case Token::MonthName4:
            appendText(out, kMonthLong[f.month - 1]);
            break;
        case Token::Year2:
            // The last two digits: 2024 gives "24", and 2005 gives "05".
            appendNumber(out, f.year % 100, 2);
            break;
        case Token::Year4:
            // Years below 1000 are zero-padded, so 987 gives "0987".
            appendNumber(out, f.year, 4);
            break;
        case Token::Hour24_1:
        case Token::Hour24_2:
            appendNumber(out, f.hour, t.kind == Token::Hour24_2 ? 2 : 1);
            break;
        case Token::Hour12_1:
        case Token::Hour12_2: {
            // Hours 0 and 12 both show as 12, giving "12 AM" and "12 PM"; 13 shows as 1.
            const int h = f.hour % 12 == 0 ? 12 : f.hour % 12;
            appendNumber(out, h, t.kind == Token::Hour12_2 ? 2 : 1);
            break;
        }
        case Token::Minute1:
        case Token::Minute2:
            appendNumber(out, f.minute, t.kind == Token::Minute2 ? 2 : 1);
            break;
        case Token::Second1:
        case Token::Second2:
            appendNumber(out, f.second, t.kind == Token::Second2 ? 2 : 1);
            break;
        case Token::Fraction3:
            appendNumber(out, f.msec, 3);
            break;
        case Token::Fraction1: {
            // The fraction of the second without its trailing zeros; "0" for none.
            int ms = f.msec, width = 3;
            // 500 ms gives "5", 50 ms gives "05" (5 at width 2), 0 ms gives "0".
            while (width > 1 && ms % 10 == 0) {
                ms /= 10;
                --width;
            }
            appendNumber(out, ms, width);
            break;
        }
        case Token::AmPmUpper:
            appendText(out, f.hour < 12 ? u"AM" : u"PM");
            break;
        case Token::AmPmLower:
            appendText(out, f.hour < 12 ? u"am" : u"pm");
            break;
        }
    }
    return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

void Regional::SetShortDateFormat(const QString& pattern) {
    m_dateFormat = pattern;
    m_dateTokens = compile(pattern);
    // The order in which day, month and year first appear decides how typed dates are read.
    int day = -1, month = -1, year = -1;
    for (int i = 0; i < static_cast<int>(m_dateTokens.size()); ++i) {
        switch (m_dateTokens[static_cast<std::size_t>(i)].kind) {
        case Token::Day1:
        case Token::Day2:
            day = day < 0 ? i : day;
            break;
        case Token::Month1:
        case Token::Month2:
        case Token::MonthName3:
        case Token::MonthName4:
            month = month < 0 ? i : month;
            break;
        case Token::Year2:
        case Token::Year4:
            year = year < 0 ? i : year;
            break;
        default:
            break;
        }
    }
    // Year first (2) only when the year comes before both day and month; otherwise month before
    // day gives 1, and anything else gives 0. "M/d/yyyy" has month at 0 and day at 2, so it gives
    // 1; "yyyy-MM-dd" gives 2; "dd.MM.yyyy" gives 0.
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        m_order = 2;
    else if (month >= 0 && (day < 0 || month < day))
        m_order = 1;
    else
        m_order = 0;
}

void Regional::SetLongTimeFormat(const QString& pattern) {
    m_timeFormat = withoutTimeZone(pattern);
    m_timeTokens = compile(m_timeFormat);
    // The text between hours and minutes, when it is one character, is the locale's separator.
    m_timeSeparator = u':';
    // Only the first hour token is looked at; the loop stops there whether or not a separator was
    // found.
    for (std::size_t i = 0; i + 1 < m_timeTokens.size(); ++i) {
        const Token::Kind k = m_timeTokens[i].kind;
        if (k == Token::Hour24_1 || k == Token::Hour24_2 || k == Token::Hour12_1 ||
            k == Token::Hour12_2) {
            const Token& next = m_timeTokens[i + 1];
            const QString sep = next.text.trimmed();
            // Blanks around the text are ignored, so "HH : mm" still gives ':', and "HH.mm.ss"
            // gives '.'.
            if (next.kind == Token::Literal && sep.size() == 1 && !sep[0].isDigit())
                m_timeSeparator = sep[0];
            break;
        }
    }
}

// Reads two or three groups of up to four digits, separated by '.', '/' or '-', with the same
// separator throughout, in the order set by m_order. The locale's own separator is not required.
bool Regional::TryTextToDate(QStringView text, double& value) const {
    const QStringView s = text.trimmed();
    int part[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int count = 0;
    QChar separator;
    qsizetype pos = 0;
    while (true) {
        // A fourth group, or a group of five digits, fails the whole text.
        if (count == 3 || !readNumber(s, pos, 4, part[count], digits[count]))
            return false;
        ++count;
        if (pos == s.size())
            break;
        const QChar c = s[pos];
        if (c != u'.' && c != u'/' && c != u'-')
            return false;
        if (!separator.isNull() && c != separator)
            return false;
        separator = c;
        ++pos;
        // Some locales put a blank after the separator ("2024. 01. 05.") or end with one.
        while (pos < s.size() && isBlank(s[pos]))
            ++pos;
        // A trailing separator, as in "05.01.2024.", ends the text with no further group.
        if (pos == s.size())
            break;
    }
    if (count < 2)
        return false;

    int day = 0, month = 0, year = 0, yearDigits = 0;
    if (m_order == 1) {
        month = part[0];
        day = part[1];
        year = part[2];
        yearDigits = digits[2];
    } else if (m_order == 2 && count == 3) {
        year = part[0];
        yearDigits = digits[0];
        month = part[1];
        day = part[2];
    } else if (m_order == 2) {
        month = part[0];
        day = part[1];
    } else {
        day = part[0];
        month = part[1];
        year = part[2];
        yearDigits = digits[2];
    }
    if (count == 2) {
        year = currentYear();
    } else if (yearDigits <= 2) {
        // The hundred years that start fifty years before this one.
        const int base = currentYear() - 50;
        // Expands one- or two-digit years. In 2024 the base is 1974, so "24" gives 2024, "73"
        // gives 2073 and "74" gives 1974. A three-digit year such as "024" is taken as written.
        year = base + ((year - base) % 100 + 100) % 100;
    }
    const QDate date(year, month, day);
    // QDate rejects days outside their month, such as 30 February, and months above 12.
    if (year < 1 || !date.isValid())
        return false;
    value = DateToValue(date);
    return true;
}

// Accepts H:mm, H:mm:ss or H:mm:ss.f, with one or two digits for each part, one to three fraction
// digits and an optional AM or PM. The separator is ':' or the locale's, and the same one must be
// used throughout. The result is the fraction of a day.
bool Regional::TryTextToTime(QStringView text, double& value) const {
    QStringView s = text.trimmed();
    int period = 0; // 1 AM, 2 PM
    if (s.size() >= 2) {
        const QStringView tail = s.right(2);
        if (tail.compare(u"AM", Qt::CaseInsensitive) == 0)
            period = 1;
        else if (tail.compare(u"PM", Qt::CaseInsensitive) == 0)
            period = 2;
        if (period != 0)
            s = s.chopped(2).trimmed();
    }

    qsizetype pos = 0;
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!readNumber(s, pos, 2, hour, digits) || pos == s.size())
        return false;
    const QChar separator = s[pos];
    if (separator != u':' && separator != m_timeSeparator)
        return false;
    ++pos;
    if (!readNumber(s, pos, 2, minute, digits))
        return false;
    if (pos < s.size()) {
        if (s[pos] != separator)
            return false;
        ++pos;
        if (!readNumber(s, pos, 2, second, digits))
            return false;
        if (pos < s.size()) {
            if (s[pos] != u'.')
                return false;
            ++pos;
            int fraction = 0;
            if (!readNumber(s, pos, 3, fraction, digits) || pos != s.size())
                return false;
            // The digits are a decimal fraction: "5" gives 500 ms, "05" gives 50 ms and "005"
            // gives 5 ms.
            msec = fraction * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    if (minute > 59 || second > 59)
        return false;
    if (period != 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 AM becomes hour 0, 12 PM stays 12, and 1 PM becomes 13.
        hour = hour % 12 + (period == 2 ? 12 : 0);
    } else if (hour > 23) {
        return false;
    }
    // Example: 18:00 is 64800000 ms, and dividing by 86400000 gives 0.75.
    value = double((hour * 60 + minute) * 60 + second) * 1000.0 + msec;
    value /= double(kMsPerDay);
    return true;
}

double Regional::TextToDate(const QString& text) const {
    double v = 0;
    if (!TryTextToDate(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}

double Regional::TextToTime(const QString& text) const {
    double v = 0;
    if (!TryTextToTime(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return v;
}

// Like TextToDate but never throws; def is returned for any text that does not read.
double Regional::TextToDateOr(const QString& text, double def) const {
    double v = 0;
    return TryTextToDate(text, v) ? v : def;
}

Regional::Fields Regional::fieldsOf(double value) {
    // Both parts of the value are filled in, so that a date pattern that also shows the time, or
    // the other way round, shows what the value holds; a time alone falls on day zero.
    Fields f;
    QDate date = ValueToDate(value);
    if (!date.isValid())
        date = DayZero();
    date.getDate(&f.year, &f.month, &f.day);
    f.dayOfWeek = date.dayOfWeek();
    const qint64 ms = ValueToTime(value).msecsSinceStartOfDay();
    // ms from ValueToTime is below one day, so hour stays between 0 and 23.
    f.hour = int(ms / 3600000);
    f.minute = int(ms / 60000 % 60);
    f.second = int(ms / 1000 % 60);
    f.msec = int(ms % 1000);
    return f;
}

QString Regional::DateText(double value) const {
    // A value outside the years 1 to 9999 renders as empty text.
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1.0)
        return QString();
    return render(m_dateTokens, fieldsOf(value));
}

// No day range is checked here; an out-of-range day falls back to day zero in fieldsOf, and the
// time is still shown.
QString Regional::TimeText(double value) const {
    if (!std::isfinite(value))
        return QString();
    return render(m_timeTokens, fieldsOf(value));
}

double Regional::DateToValue(QDate date) {
    // An invalid date maps to 0.0, which is day zero itself.
    return date.isValid() ? double(date.toJulianDay() - kDayZeroJulian) : 0.0;
}

QDate Regional::ValueToDate(double value) {
    // The whole part is the day, also before day zero, where the fraction is still the time.
    if (!std::isfinite(value) || value < kFirstDay || value >= kLastDay + 1.0)
        return QDate();
    // trunc rounds toward zero, so -1.25 is day -1 (29 December 1899), and ValueToTime reads its
    // fraction 0.25 as 06:00.
    return QDate::fromJulianDay(kDayZeroJulian + static_cast<qint64>(std::trunc(value)));
}

double Regional::TimeToValue(QTime time) {
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(kMsPerDay) : 0.0;
}

QTime Regional::ValueToTime(double value) {
    if (!std::isfinite(value))
        return QTime();
    // Rounded to the millisecond first, so that a value such as 0.5 is noon and not a hair
    // before it; a value that rounds up to midnight is the start of the next day.
    const double fraction = std::fabs(value - std::trunc(value));
    // Example: 0.9999999999 × 86400000 rounds to 86400000 ms, which wraps to 00:00.
    qint64 ms = std::llround(fraction * double(kMsPerDay));
    if (ms >= kMsPerDay)
        ms -= kMsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

// Every free function uses the shared Instance, so a format set on it applies to all of them.
double TextToDate(const QString& text) {
    return Regional::Instance().TextToDate(text);
}

double TextToTime(const QString& text) {
    return Regional::Instance().TextToTime(text);
}

QString DateText(double value) {
    return Regional::Instance().DateText(value);
}

QString TimeText(double value) {
    return Regional::Instance().TimeText(value);
}
