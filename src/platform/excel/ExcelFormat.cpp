#include "platform/excel/ExcelFormat.h"

#include "platform/base/Errors.h"

#include <QFileInfo>
#include <QLocale>

WorkbookFormat WorkbookFormatFor(const QString& fileName) {
    // Only the extension after the last dot of the file's own name counts, so a folder called
    // "x.xls" does not change the format of "x.xls/report".
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? WorkbookFormat::Xls
                                                                          : WorkbookFormat::Xlsx;
}

WorkbookLimits LimitsOf(WorkbookFormat format) {
    return format == WorkbookFormat::Xls ? WorkbookLimits{65536, 256}
                                         : WorkbookLimits{1048576, 16384};
}

void CheckSheetFits(WorkbookFormat format, std::int64_t rows, std::int64_t cols) {
    const WorkbookLimits limits = LimitsOf(format);
    // The messages are English; so are their numbers ("65,536").
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const bool xls = format == WorkbookFormat::Xls;
    const QString kind = xls ? QStringLiteral("An XLS") : QStringLiteral("An XLSX");
    const QString hint =
        xls ? QStringLiteral(" Save the grid as an XLSX workbook instead.") : QString();
    if (rows > limits.rows)
        throw EVantreelError(QStringLiteral("The grid has %1 rows to export. %2 worksheet "
                                            "holds at most %3 rows.%4")
                                 .arg(c.toString(static_cast<qlonglong>(rows)), kind,
                                      c.toString(static_cast<qlonglong>(limits.rows)), hint));
    if (cols > limits.cols)
        throw EVantreelError(
            QStringLiteral("The grid has %1 columns to export. %2 worksheet holds at most %3 "
                           "columns.%4")
                .arg(c.toString(static_cast<qlonglong>(cols)), kind,
                     c.toString(static_cast<qlonglong>(limits.cols)), hint));
}

void CheckSheetName(const QString& sheetName) {
    if (sheetName.isEmpty())
        return;
    bool valid = sheetName.size() <= 31 && !sheetName.startsWith(QLatin1Char('\'')) &&
                 !sheetName.endsWith(QLatin1Char('\''));
    for (QChar ch : sheetName) {
        if (QStringView(u":\\/?*[]").contains(ch) || ch.isSurrogate())
            valid = false;
    }
    if (!valid)
        throw EVantreelError(
            QStringLiteral("\"%1\" cannot be used as a sheet name: a sheet name has at most 31 "
                           "characters, none of : \\ / ? * [ ] and no apostrophe first or last.")
                .arg(sheetName));
}

namespace {

// Order of day, month and year in a pattern: 0 day first, 1 month first, 2 year first.
int dateOrder(const QString& pattern) {
    const qsizetype d = pattern.indexOf(QLatin1Char('d'));
    const qsizetype m = pattern.indexOf(QLatin1Char('M'));
    const qsizetype y = pattern.indexOf(QLatin1Char('y'));
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m))
        return 2;
    if (m >= 0 && (d < 0 || m < d))
        return 1;
    return 0;
}

QString fallbackFormat(const QString& pattern) {
    switch (dateOrder(pattern)) {
    case 1:
        return QStringLiteral("mm/dd/yyyy");
    case 2:
        return QStringLiteral("yyyy-mm-dd");
    default:
        return QStringLiteral("dd.mm.yyyy");
    }
}

} // namespace

QString ExcelDateFormat(const QString& qtPattern) {
    QString out;
    bool day = false, month = false, year = false;
    for (qsizetype i = 0; i < qtPattern.size();) {
        const QChar ch = qtPattern.at(i);
        qsizetype run = 1;
        while (i + run < qtPattern.size() && qtPattern.at(i + run) == ch)
            ++run;
        if (ch == QLatin1Char('d') && run <= 4) {
            // ddd and dddd are weekday names, which say nothing about the day of the month.
            day = day || run <= 2;
            out += QString(run, QLatin1Char('d'));
        } else if (ch == QLatin1Char('M') && run <= 4) {
            month = true;
            out += QString(run, QLatin1Char('m'));
        } else if (ch == QLatin1Char('y') && (run == 2 || run == 4)) {
            year = true;
            out += QString(run, QLatin1Char('y'));
        } else if (QStringView(u"./-, ").contains(ch)) {
            out += QString(run, ch);
        } else {
            // Quoted literals, time fields and anything else are rare in short date patterns;
            // a plain format in the same order is safer than a half-translated one.
            return fallbackFormat(qtPattern);
        }
        i += run;
    }
    if (!day || !month || !year)
        return fallbackFormat(qtPattern);
    return out;
}
