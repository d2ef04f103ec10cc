#pragma once
// The reader of "Display Application Logs" reports. It recognises the report's language by its
// title line, hands the report's header block to the host, reads each log's header lines and
// message table, and fills the grid with one row per message. It needs no GUI: the host (the
// main window, or a test) answers the label look-ups and is told when a line has been handled,
// which is where a window lets pending events run.

#include "common/uTypes.h"
#include "platform/grid/StringGrid.h"
#include "viewer/logic/uSettings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class TextLines;

// The grid row being assembled.
struct tyLine {
    QString LogNumber;
    QString ExternalID;
    QString BalObject;
    QString BalSubobject;
    double Date = 0;
    double Time = 0;
    QString User;
    int Ms = 0;
    QString T;
    QString MessageText;
    QString ID;
    QString No;
};

// The continuation lines of one message.
using tyLongText = QStringList;

// One parsed message-table line. T holds "LongText" while the line is a continuation line.
struct tyLog {
    int Ms = 0;
    QString T;
    QString MessageText;
    QString ID;
    QString No;
    tyLongText LongText;
};

// Removes every character up to U+0020 from both ends.
QStringView StripBlanks(QStringView s);
void ClearLine(tyLine& line);
void ParseMessageLine(QStringView line, tyLog& log);
// A whole number, or def when the text is none (empty, not digits, out of range).
int TextToIntegerOr(QStringView text, int def);
// Which header-line label begins a record line: 0 log number, 1 external ID, 2 object,
// 3 subobject, 4 date/time/user, -1 none. The longest label that begins the line wins (the
// first of equal ones); an empty label matches no line.
int MatchLabel(QStringView line, const TLabels& labels);

struct TLogReaderHost {
    // The ID_HEADER text of a language, from the settings file or the built-in default.
    std::function<QString(const QString& language)> ReadHeaderLabel;
    // The header-line labels of the language just recognised.
    std::function<void(const QString& language, TLabels& labels)> LoadLabels;
    // One line of the header tab.
    std::function<void(const QString& line)> AddHeaderLine;
    // Called after each handled line with the number of the line last read; returning false
    // stops the load (the window is closing).
    std::function<bool(int lineNumber)> LineHandled;
};

class TLogReader {
public:
    TLogReader(StringGrid& grid, tyColums& columns, TLogReaderHost host);

    enum class Result { Loaded, Unrecognised, Aborted };

    // Reads every line into the grid, which the caller has emptied. Conversion errors of a
    // date/time/user line raise EConvertError; the rows added before stay.
    Result Run(const TextLines& lines);

    // The language recognised by the title line (empty until then) and its labels.
    const QString& Langue() const { return m_langue; }
    const TLabels& Labels() const { return m_labels; }
    void SetLabels(const TLabels& labels) { m_labels = labels; }

    // Puts every continuation text gathered for the last row (text, which only grows until the
    // next AddRow) on that row's message-text cell, joined by line feeds. The texts joined at an
    // earlier run are not joined again: the comment grows by the new ones and reaches the grid
    // once the row can get no more (the next AddRow, or the end of Run), so that many runs under
    // one message cost the length of their text, not its square.
    void AddLongTextComment(const tyLongText& text);
    void AddRow(const tyLine& line);

private:
    Result runLines(const TextLines& lines);
    void flushLongTextComment();
    bool readTitleLine(const QString& line);
    // The date, the time and the user after the label; EConvertError when the date or the
    // time does not convert.
    static void readDateTimeUser(QStringView rest, tyLine& row);
    bool handled(int n) { return !m_host.LineHandled || m_host.LineHandled(n); }

    StringGrid& m_grid;
    tyColums& m_columns;
    TLogReaderHost m_host;
    QString m_langue;
    TLabels m_labels;
    // The comment being gathered: the first m_commentTexts texts of the row's continuation
    // lines, for row m_commentRow (-1: none pending).
    QString m_comment;
    qsizetype m_commentTexts = 0;
    int m_commentRow = -1;
};
