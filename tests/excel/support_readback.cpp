/*
 * Reads a written workbook back through a separate Python process, so tests check the file as an
 * independent reader sees it. ReadWorkbook looks at the first four bytes with FileMagic and picks
 * one of two embedded scripts. It runs that script with the path as its argument and parses the
 * single JSON object the script prints into a ReadBook. A failed run or unparsable output sets
 * only ReadBook::error. Both scripts describe only the first worksheet, emit the same cell keys
 * and write null for empty cells, so tests address cells by zero-based row and column in either
 * format.
 */
#include "support_readback.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace {

// The openpyxl script. A sheet whose only cell A1 is empty still reports one row and one column,
// so that case is turned into 0 by 0. Date-times are checked before times. Numbers are always
// emitted as floats, so integers compare as doubles. A colour is the last six hex digits of its
// ARGB value, upper-cased. A fill is reported only when it is solid, and a font colour only when
// it is of type rgb, so theme or automatic colours add no key. An unset alignment reads as
// "general".
const char* const kXlsxReader = R"PY(
import datetime, json, re, sys
import openpyxl
# openpyxl hands back the "_xHHHH_" escapes of the file as they stand; Excel decodes them.
def unescape(s):
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), s)
# A file object, since openpyxl refuses names that do not end in .xlsx.
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"))
ws = wb.worksheets[0]
out = {"sheet": ws.title, "rows": ws.max_row, "cols": ws.max_column, "cells": []}
if ws.max_row == 1 and ws.max_column == 1 and ws.cell(1, 1).value is None:
    out["rows"] = out["cols"] = 0
for r in range(1, out["rows"] + 1):
    row = []
    for c in range(1, out["cols"] + 1):
        cell = ws.cell(r, c)
        v = cell.value
        if v is None:
            row.append(None)
            continue
        d = {}
        if isinstance(v, datetime.datetime):
            d["t"], d["v"] = "date", v.isoformat()
        elif isinstance(v, datetime.time):
            d["t"], d["v"] = "time", v.strftime("%H:%M:%S")
        elif isinstance(v, str):
            d["t"], d["v"] = "s", unescape(v)
        else:
            d["t"], d["v"] = "n", float(v)
        d["b"] = bool(cell.font.b)
        if cell.fill is not None and cell.fill.fill_type == "solid":
            d["fill"] = str(cell.fill.fgColor.rgb)[-6:].upper()
        if cell.font.color is not None and cell.font.color.type == "rgb":
            d["font"] = str(cell.font.color.rgb)[-6:].upper()
        d["h"] = cell.alignment.horizontal or "general"
        d["fmt"] = cell.number_format
        row.append(d)
    out["cells"].append(row)
print(json.dumps(out))
)PY";

// The xlrd script. formatting_info=True is what fills xf_list, font_list and format_map. A date
// cell whose serial is below 1 is taken as a time of day; any other date cell becomes a date-time
// under the book's datemode. Bold needs both the flag and a weight of at least 700. Only fill
// pattern 1 yields a fill. Colour indexes missing from colour_map give no key. Alignment codes
// above 3, and cell types other than text, number or date, come back as "other".
const char* const kXlsReader = R"PY(
import datetime, json, sys
import xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
out = {"sheet": sh.name, "rows": sh.nrows, "cols": sh.ncols, "cells": []}
def rgb(index):
    c = book.colour_map.get(index)
    return None if c is None else "%02X%02X%02X" % c
for r in range(sh.nrows):
    row = []
    for c in range(sh.ncols):
        cell = sh.cell(r, c)
        if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            row.append(None)
            continue
        d = {}
        if cell.ctype == xlrd.XL_CELL_TEXT:
            d["t"], d["v"] = "s", cell.value
        elif cell.ctype == xlrd.XL_CELL_DATE:
            if cell.value < 1:
                t = xlrd.xldate_as_datetime(cell.value, book.datemode).time()
                d["t"], d["v"] = "time", t.strftime("%H:%M:%S")
            else:
                d["t"], d["v"] = "date", xlrd.xldate_as_datetime(cell.value, book.datemode).isoformat()
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            d["t"], d["v"] = "n", cell.value
        else:
            d["t"], d["v"] = "other", repr(cell.value)
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        d["b"] = bool(font.bold) and font.weight >= 700
        if xf.background.fill_pattern == 1:
            d["fill"] = rgb(xf.background.pattern_colour_index)
        colour = rgb(font.colour_index)
        if colour is not None:
            d["font"] = colour
        d["h"] = {0: "general", 1: "left", 2: "center", 3: "right"}.get(xf.alignment.hor_align, "other")
        d["fmt"] = book.format_map[xf.format_key].format_str
        row.append(d)
    out["cells"].append(row)
print(json.dumps(out))
)PY";

} // namespace

// An out-of-range row or column, or a null (empty) cell, yields an empty object, because
// QJsonArray::at gives Undefined there and toObject of a non-object is empty. value() of such a
// cell is therefore undefined.
QJsonObject ReadBook::cell(int row, int col) const {
    return cells.at(row).toArray().at(col).toObject();
}

// Returns an empty array when the file cannot be opened, and fewer than size bytes for a shorter
// file; tests pass 100 to read a short old file whole.
QByteArray FileMagic(const QString& path, int size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(size);
}

ReadBook ReadWorkbook(const QString& path) {
    ReadBook book;
    // A missing or unreadable file gives an empty array here, so the openpyxl script is chosen,
    // and its failure ends up in error.
    const bool ole = FileMagic(path) == QByteArray("\xD0\xCF\x11\xE0", 4);
    QProcess python;
    // With -c the script text runs directly and the path becomes its sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(ole ? kXlsReader : kXlsxReader), path});
    // Allows five minutes (300,000 ms). A timeout, a crash or a nonzero exit all report the
    // script's stderr, such as a Python traceback.
    if (!python.waitForFinished(300000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        book.error =
            QStringLiteral("reader failed: ") + QString::fromUtf8(python.readAllStandardError());
        return book;
    }
    QJsonParseError err{};
    // Standard output must hold nothing but the JSON; any stray print makes the parse fail.
    const QJsonDocument doc = QJsonDocument::fromJson(python.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError) {
        book.error = QStringLiteral("bad reader output: ") + err.errorString();
        return book;
    }
    // Missing keys fall back to Qt defaults: an empty sheet name, 0 rows and columns, and an empty
    // cell array.
    const QJsonObject o = doc.object();
    book.sheet = o.value(QLatin1String("sheet")).toString();
    book.rows = o.value(QLatin1String("rows")).toInt();
    book.cols = o.value(QLatin1String("cols")).toInt();
    book.cells = o.value(QLatin1String("cells")).toArray();
    return book;
}
