#pragma once
// Workbooks read back by independent readers: openpyxl for XLSX, xlrd for XLS, both run by
// /usr/bin/python3. A cell comes back as a JSON object:
//   t      "s" text, "n" number, "date" (v: ISO date-time), "time" (v: "HH:MM:SS")
//   v      the value
//   b      bold
//   fill   "RRGGBB" of a solid fill, absent without one
//   font   "RRGGBB" of the font colour, absent when automatic
//   h      horizontal alignment: "left", "center", "right" or "general"
//   fmt    the number format
// An empty cell is null. XLSX texts have their "_xHHHH_" escapes decoded, as Excel does.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct ReadBook {
    QString error; // empty when the reader opened the file
    QString sheet;
    int rows = 0;
    int cols = 0;
    QJsonArray cells; // rows of cells

    QJsonObject cell(int row, int col) const;
    QJsonValue value(int row, int col) const { return cell(row, col).value(QLatin1String("v")); }
    QString text(int row, int col) const { return value(row, col).toString(); }
};

// xlrd for a file that starts with the OLE2 signature, openpyxl otherwise.
ReadBook ReadWorkbook(const QString& path);

// The first bytes of a file.
QByteArray FileMagic(const QString& path, int size = 4);
