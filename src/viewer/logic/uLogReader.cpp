#include "viewer/logic/uLogReader.h"

#include "common/uLabels.h"
#include "platform/base/Regional.h"
#include "platform/base/TextFile.h"

#include <algorithm>
#include <limits>

namespace {

const QString kLongText = QStringLiteral("LongText");

bool IsDashLine(QStringView line) {
    if (line.size() < 15)
        return false;
    for (qsizetype i = 0; i < 15; ++i) {
        if (line[i] != QLatin1Char('-'))
            return false;
    }
    return true;
}

// 1-based position of the first occurrence, 0 when absent; an empty needle is never found.
qsizetype PositionOf(QStringView needle, QStringView haystack) {
    if (needle.isEmpty())
        return 0;
    return haystack.indexOf(needle) + 1;
}

} // namespace

QStringView StripBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.sliced(b, e - b);
}

int TextToIntegerOr(QStringView text, int def) {
    if (text.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return def;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < u'0' || ch > u'9')
            return def;
        value = value * 10 + (ch - u'0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return def;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return def;
    return static_cast<int>(value);
}

void ClearLine(tyLine& line) {
    line = tyLine{};
}

void ParseMessageLine(QStringView line, tyLog& log) {
    QStringView s = StripBlanks(line);
    if (!s.isEmpty())
        s = s.sliced(1); // the leading "|"
    s = StripBlanks(s);

    QStringView fields[5];
    for (QStringView& field : fields) {
        const qsizetype p = s.indexOf(QLatin1Char('|')) + 1;
        if (p == 0) {
            field = {};
            continue;
        }
        field = StripBlanks(s.first(p - 1));
        s = StripBlanks(s.sliced(p));
    }
    log.Ms = TextToIntegerOr(fields[0], 0);
    log.T = fields[1].toString();
    log.MessageText = fields[2].toString();
    log.ID = fields[3].toString();
    log.No = fields[4].toString();

    if (log.Ms == 0 && log.T.isEmpty() && !log.MessageText.isEmpty() && log.ID.isEmpty() &&
        log.No.isEmpty()) {
        log.T = kLongText;
        log.LongText.append(log.MessageText);
    }
}

TLogReader::TLogReader(StringGrid& grid, tyColums& columns, TLogReaderHost host)
    : m_grid(grid), m_columns(columns), m_host(std::move(host)) {}

bool TLogReader::readTitleLine(const QString& line) {
    const QStringList& languages = LanguageNames();
    QStringList configured;
    qsizetype sum = 0;
    for (const QString& language : languages) {
        const QString title = m_host.ReadHeaderLabel
                                  ? m_host.ReadHeaderLabel(language)
                                  : BuiltinLabel(ID_HEADER, LanguageIndex(language));
        configured.append(title);
        sum += PositionOf(title, line);
    }
    if (sum < 1)
        return false;

    const QString fiveBlanks(5, QLatin1Char(' '));
    qsizetype p = PositionOf(fiveBlanks, line);
    const QStringView dateText = p == 0 ? QStringView() : StripBlanks(QStringView(line).first(p));
    const double fileDate = Regional::Instance().TextToDateOr(dateText.toString(), 0);

    const QStringView rest = StripBlanks(QStringView(line).sliced(p));
    p = PositionOf(fiveBlanks, rest);
    const QStringView title = p == 0 ? QStringView() : StripBlanks(rest.first(p));

    // The built-in titles first, so that a title the user configured never takes a report
    // from the language that has always read it.
    int found = -1;
    for (int i = 0; i < LanguageCount && found < 0; ++i) {
        if (title == BuiltinLabel(ID_HEADER, i))
            found = i;
    }
    for (int i = 0; i < LanguageCount && found < 0; ++i) {
        if (!configured[i].isEmpty() && title == configured[i])
            found = i;
    }
    if (found < 0)
        return false;
    m_langue = languages[found];
    if (m_host.LoadLabels)
        m_host.LoadLabels(m_langue, m_labels);

    if (m_host.AddHeaderLine) {
        m_host.AddHeaderLine(QStringLiteral("File generation date = ") + DateText(fileDate));
        m_host.AddHeaderLine(QStringLiteral("Language = ") + m_langue);
        m_host.AddHeaderLine(QString());
    }
    return true;
}

int MatchLabel(QStringView line, const TLabels& labels) {
    // Several labels may begin the line (Spanish "Objeto" and "Objeto inferior"): the longest
    // is the one the line was written with. An empty label begins every line, so it says
    // nothing and matches none.
    const QString* texts[] = {&labels.LogNumber, &labels.ExternalID, &labels.Object,
                              &labels.SubObject, &labels.DateTimeUser};
    int best = -1;
    qsizetype bestLength = 0;
    if (line.isEmpty())
        return best;
    for (int i = 0; i < 5; ++i) {
        const QString& label = *texts[i];
        // The first character sorts out most lines before a call is made.
        if (label.size() > bestLength && line.size() >= label.size() && line[0] == label[0] &&
            line.startsWith(label)) {
            best = i;
            bestLength = label.size();
        }
    }
    return best;
}

void TLogReader::readDateTimeUser(QStringView rest, tyLine& row) {
    QStringView s = StripBlanks(rest);
    qsizetype p = s.indexOf(QLatin1Char(' ')) + 1;
    row.Date = TextToDate(StripBlanks(s.first(p)).toString());
    s = StripBlanks(s.sliced(p));
    // A line without a user ends with its time.
    p = s.indexOf(QLatin1Char(' ')) + 1;
    row.Time = TextToTime(StripBlanks(p == 0 ? s : s.first(p)).toString());
    row.User = p == 0 ? QString() : StripBlanks(s.sliced(p)).toString();
}

TLogReader::Result TLogReader::Run(const TextLines& lines) {
    m_comment.clear();
    m_commentTexts = 0;
    m_commentRow = -1;
    Result result;
    try {
        result = runLines(lines);
    } catch (...) {
        // The rows read before a conversion error stay, and so does the comment of the last.
        flushLongTextComment();
        throw;
    }
    flushLongTextComment();
    return result;
}

TLogReader::Result TLogReader::runLines(const TextLines& lines) {
    const int count = lines.Count();
    tyLine row;
    ClearLine(row);
    tyLog cur;
    m_langue.clear();
    int n = 0;

    // Lines are numbered from 1; Get() counts from 0.
    auto read = [&](int number) { return lines.Get(number - 1); };

    // The line that ended a continuation run without being a message: it is tested again as a
    // record line of its own.
    QString again;
    bool haveAgain = false;

    while (haveAgain || n < count) {
        QString line;
        if (haveAgain) {
            line = std::move(again);
            haveAgain = false;
        } else {
            ++n;
            line = read(n);
            if (n == 1) {
                if (!readTitleLine(line))
                    return Result::Unrecognised;
                continue;
            }
            if (n == 2)
                continue;
            if (n == 3) {
                // The report's header block runs up to the first dash line.
                for (;;) {
                    if (IsDashLine(line))
                        break;
                    if (m_host.AddHeaderLine)
                        m_host.AddHeaderLine(line);
                    if (n >= count)
                        break;
                    ++n;
                    line = read(n);
                    if (!handled(n))
                        return Result::Aborted;
                }
                continue;
            }
        }

        // A record line.
        if (IsDashLine(line))
            continue;
        const QStringView view(line);
        switch (MatchLabel(view, m_labels)) {
        case 0:
            row.LogNumber = StripBlanks(view.sliced(m_labels.LogNumber.size())).toString();
            break;
        case 1:
            row.ExternalID = StripBlanks(view.sliced(m_labels.ExternalID.size())).toString();
            break;
        case 2:
            row.BalObject = StripBlanks(view.sliced(m_labels.Object.size())).toString();
            break;
        case 3:
            row.BalSubobject = StripBlanks(view.sliced(m_labels.SubObject.size())).toString();
            break;
        case 4:
            readDateTimeUser(view.sliced(m_labels.DateTimeUser.size()), row);
            break;
        default:
            if (view.isEmpty() || view[0] != QLatin1Char('|'))
                break;
            ParseMessageLine(view, cur);
            if (cur.Ms == 0 && cur.T == kLongText) {
                // Continuation lines run on until a line that is none. That line has been
                // parsed already: a message gives its row below, anything else (a label, a
                // dash or a text line) is handled as the record line it is.
                QString next;
                while (cur.Ms == 0 && cur.T == kLongText && n < count) {
                    ++n;
                    next = read(n);
                    ParseMessageLine(next, cur);
                    if (!handled(n))
                        return Result::Aborted;
                }
                AddLongTextComment(cur.LongText);
                if (cur.Ms <= 0 && cur.T != kLongText) {
                    again = std::move(next);
                    haveAgain = true;
                }
            }
            if (cur.Ms > 0) {
                row.Ms = cur.Ms;
                row.T = cur.T;
                row.MessageText = cur.MessageText;
                row.ID = cur.ID;
                row.No = cur.No;
                cur.LongText.clear();
                AddRow(row);
            }
            break;
        }
        if (haveAgain)
            continue; // the line that ended the run reports itself once handled
        // An empty line matches no rule, nor do those after it: a report may end in millions
        // of them. (Get() counts from 0, so index n is the line after this one.)
        if (view.isEmpty())
            n += lines.EmptyLinesFrom(n);
        if (!handled(n))
            return Result::Aborted;
    }
    // An empty file is no error: the grid simply stays empty.
    return Result::Loaded;
}

void TLogReader::AddLongTextComment(const tyLongText& text) {
    const int row = m_grid.RowCount() - 1;
    if (row != m_commentRow || text.size() < m_commentTexts) {
        flushLongTextComment();
        m_comment = text.join(QLatin1Char('\n'));
        m_commentTexts = text.size();
        m_commentRow = row;
        return;
    }
    for (; m_commentTexts < text.size(); ++m_commentTexts) {
        if (m_commentTexts > 0)
            m_comment += QLatin1Char('\n');
        m_comment += text[m_commentTexts];
    }
}

void TLogReader::flushLongTextComment() {
    if (m_commentRow < 0)
        return;
    // Appending left room to grow; the comment lives as long as the grid. (A comment of one
    // text is that text itself, shared: squeezing it would copy it.)
    if (m_comment.capacity() > m_comment.size())
        m_comment.squeeze();
    m_grid.AddComment(colMessageText, m_commentRow, m_comment);
    m_comment.clear();
    m_commentTexts = 0;
    m_commentRow = -1;
}

void TLogReader::AddRow(const tyLine& line) {
    flushLongTextComment();
    m_grid.SetRowCount(m_grid.RowCount() + 1);
    if (m_grid.RowCount() == 2) {
        m_grid.SetFixedRows(1);
        for (int c = 0; c < ColumnCount && c < m_columns.size(); ++c)
            m_grid.SetCells(c, 0, m_columns[c].Title);
    }
    const int r = m_grid.RowCount() - 1;
    m_grid.SetCells(colLogNumber, r, line.LogNumber);
    m_grid.SetCells(colExternalID, r, line.ExternalID);
    m_grid.SetCells(colObject, r, line.BalObject);
    m_grid.SetCells(colSubobject, r, line.BalSubobject);
    m_grid.SetDates(colDate, r, line.Date);
    m_grid.SetTimes(colTime, r, line.Time);
    m_grid.SetCells(colUser, r, line.User);
    m_grid.SetInts(colMs, r, line.Ms);
    m_grid.SetCells(colType, r, line.T);
    m_grid.SetCells(colMessageText, r, line.MessageText);
    m_grid.SetCells(colMessageID, r, line.ID);
    m_grid.SetCells(colMessageNo, r, line.No);
    const int n = std::min<int>(ColumnCount, m_columns.size());
    for (int c = 0; c < n; ++c)
        m_columns[c].TextMaxtWidth = std::max(m_columns[c].TextMaxtWidth, m_grid.CellLength(c, r));
}
