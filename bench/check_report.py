#!/usr/bin/env python3
"""Reads "Display Application Logs" text reports line by line the way the viewer does and says
what the viewer will make of them: the language, the encoding, the grid rows, the cell comments
(messages with continuation lines), the logs and the lines of the report header block.

It is written apart from the viewer's reader and from gen_report.py, so it can check both:
the samples' expected counts come from it, and it verifies generated reports.

    python3 bench/check_report.py samples/*.txt          one summary line per file
    python3 bench/check_report.py --tsv samples/*.txt    the table of samples/expected.tsv
    python3 bench/check_report.py --rows FILE            the grid rows, tab-separated

Label texts are the built-in ones (no settings file). Dates are read as day.month.year unless
--date-order says otherwise; '.', '/' and '-' separate the parts. Exit status 1 when a file
cannot be read, is not recognised or stops with a conversion error.
Python 3 standard library only.
"""

import argparse
import codecs
import datetime
import re
import sys

LANGUAGES = ("English", "French", "German", "Italian", "Polish", "Portuguese", "Spanish",
             "Chinese")

# Per language: title, log number, external ID, object, subobject, date/time/user, no messages.
LABELS = {
    "English": ("Display Application Logs", "Log number", "External ID", "Object", "Subobject",
                "Date/Time/User", "No messages exist"),
    "French": ("Afficher les journaux d'applications", "Num\u00e9ro de journal",
               "Identification ext.", "Objet", "Sous-objet", "Date/heure/utilisateur",
               "Il n'existe aucun message."),
    "German": ("Anwendungsprotokolle anzeigen", "Protokollnummer", "Ext. Identifikation",
               "Objekt", "Unterobjekt", "Datum/Uhrzeit/Benutzer", "Keine Meldungen vorhanden"),
    "Italian": ("Visualizzare registri dell'applicazione", "Numero registro",
                "Identificatore est.", "Oggetto", "Sottooggetto", "Data/Ora/Utente",
                "Non esistono messaggi"),
    "Polish": ("Wy\u015bwietlanie log\u00f3w aplikacji", "Numer logu", "Identyf. zewn.",
               "Obiekt", "Podobiekt", "Data/godzina/u\u017cytkownik",
               "Brak komunikat\u00f3w"),
    "Portuguese": ("Exibir logs de aplica\u00e7\u00e3o", "N\u00ba de log",
                   "Identifica\u00e7\u00e3o ext.", "Objeto", "Subobjeto",
                   "Data/hora/usu\u00e1rio", "N\u00e3o existem mensagens"),
    "Spanish": ("Visualizar logs de aplicaci\u00f3n", "N\u00famero de log",
                "Identificaci\u00f3n ext.", "Objeto", "Objeto inferior", "Fecha/Hora/Usuario",
                "No existen mensajes"),
    "Chinese": ("\u663e\u793a\u5e94\u7528\u7a0b\u5e8f\u65e5\u5fd7", "\u65e5\u5fd7\u53f7",
                "\u5916\u90e8\u6807\u8bc6\u7b26", "\u5bf9\u8c61", "\u5b50\u5bf9\u8c61",
                "\u65e5\u671f/\u65f6\u95f4/\u7528\u6237",
                "\u4e0d\u5b58\u5728\u4efb\u4f55\u6d88\u606f"),
}

DASHES = "-" * 15
BLANKS5 = " " * 5
# Stripping removes blanks and control characters (U+0000 to U+0020) from both ends.
CONTROLS = "".join(chr(c) for c in range(0x21))
LINE_BREAK = re.compile(r"\r\n|\r|\n")
WHOLE_NUMBER = re.compile(r"[+-]?(?:\d+|\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+)\Z")


class ReportError(Exception):
    pass


def strip(text):
    return text.strip(CONTROLS)


def position_of(needle, text):
    """1-based position of the first occurrence, 0 when there is none or needle is empty."""
    return text.find(needle) + 1 if needle else 0


def to_int(text):
    """Whole number with optional sign, decimal or hexadecimal ($1F, 0x1F); 0 when rejected or
    outside the signed 32-bit range."""
    if not WHOLE_NUMBER.match(text):
        return 0
    sign = -1 if text[0] == "-" else 1
    digits = text.lstrip("+-")
    if digits[0] == "$":
        value = int(digits[1:], 16)
    elif digits[:2] in ("0x", "0X"):
        value = int(digits[2:], 16)
    else:
        value = int(digits)
    value *= sign
    return value if -2**31 <= value < 2**31 else 0


def to_date(text, order):
    parts = re.split(r"[./-]", text)
    if len(parts) == 3 and all(p.isdigit() and p.isascii() for p in parts):
        fields = dict(zip(order, (int(p) for p in parts)))
        year = fields["Y"] + (2000 if len(parts[order.index("Y")]) <= 2 else 0)
        try:
            return datetime.date(year, fields["M"], fields["D"])
        except ValueError:
            pass
    raise ReportError("'%s' is not a valid date" % text)


def to_time(text):
    parts = text.split(":")
    if 2 <= len(parts) <= 3 and all(p.isdigit() and p.isascii() and len(p) <= 2
                                    for p in parts):
        numbers = [int(p) for p in parts] + [0]
        if numbers[0] < 24 and numbers[1] < 60 and numbers[2] < 60:
            return datetime.time(numbers[0], numbers[1], numbers[2])
    raise ReportError("'%s' is not a valid time" % text)


def _c1_controls(err):
    # Windows maps the five bytes that code page 1252 leaves undefined to U+0081 etc.
    return chr(err.object[err.start]), err.start + 1


codecs.register_error("vt_c1", _c1_controls)


def decode(data):
    """Returns (text, encoding name). A BOM decides; without one, UTF-8 when the bytes are valid
    UTF-8, else Windows-1252."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", "replace"), "utf-8-bom"
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", "replace"), "utf-16le"
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be", "replace"), "utf-16be"
    try:
        return data.decode("utf-8"), "utf-8"
    except UnicodeDecodeError:
        return data.decode("cp1252", "vt_c1"), "cp1252"


def split_lines(text):
    lines = LINE_BREAK.split(text)
    if lines and lines[-1] == "" and text:
        lines.pop()  # a break at the very end adds no line
    return lines if text else []


class MessageLine:
    """The table line being parsed; long_text gathers continuation texts until a row is
    added."""

    def __init__(self):
        self.ms, self.type, self.text, self.id, self.number = 0, "", "", "", ""
        self.long_text = []

    def parse(self, line):
        s = strip(strip(line)[1:])
        fields = []
        for _ in range(5):
            p = position_of("|", s)
            fields.append(strip(s[:p - 1]) if p else "")
            if p:
                s = strip(s[p:])
        self.ms = to_int(fields[0])
        self.type, self.text, self.id, self.number = fields[1:]
        if (self.ms == 0 and not self.type and self.text and not self.id
                and not self.number):
            self.type = "LongText"
            self.long_text.append(self.text)

    def is_continuation(self):
        return self.ms == 0 and self.type == "LongText"


class Report:
    def __init__(self):
        self.encoding = ""
        self.language = ""
        self.recognised = True
        self.file_date = None
        self.line_count = 0
        self.header = []
        self.rows = []
        self.comments = {}  # grid row (1 = first message row) -> comment text
        self.logs = 0
        self.error = ""


def read_title(line, report):
    if not any(position_of(LABELS[lang][0], line) for lang in LANGUAGES):
        report.recognised = False
        return
    p = position_of(BLANKS5, line)
    date_text = strip(line[:p])
    rest = strip(line[p:])
    p = position_of(BLANKS5, rest)
    title = strip(rest[:p]) if p else ""
    for lang in LANGUAGES:
        if title == LABELS[lang][0]:
            report.language = lang
            report.file_date = date_text
            return
    report.recognised = False


def read_lines(lines, report, date_order="DMY"):
    """The reader's pass over the lines; fills report. Conversion errors end the pass with
    report.error set, keeping the rows read before."""
    report.line_count = len(lines)
    if not lines:
        return report
    read_title(lines[0], report)
    if not report.recognised:
        return report
    labels = LABELS[report.language][1:6]
    log_label, ext_label, obj_label, sub_label, dtu_label = labels
    fields = {"log": "", "ext": "", "obj": "", "sub": "", "date": None, "time": None,
              "user": ""}
    cur = MessageLine()
    total = len(lines)
    i = 2
    # Header block: line 3 up to the first line that begins with 15 dashes.
    while i < total:
        line = lines[i]
        i += 1
        if line.startswith(DASHES):
            break
        report.header.append(line)
    try:
        while i < total:
            line = lines[i]
            i += 1
            if line.startswith(DASHES):
                continue
            if line.startswith(log_label):
                fields["log"] = strip(line[len(log_label):])
                report.logs += 1
            elif line.startswith(ext_label):
                fields["ext"] = strip(line[len(ext_label):])
            elif line.startswith(obj_label):
                fields["obj"] = strip(line[len(obj_label):])
            elif line.startswith(sub_label):
                fields["sub"] = strip(line[len(sub_label):])
            elif line.startswith(dtu_label):
                s = strip(line[len(dtu_label):])
                p = position_of(" ", s)
                fields["date"] = to_date(strip(s[:p]), date_order)
                s = strip(s[p:])
                p = position_of(" ", s)
                fields["time"] = to_time(strip(s[:p]))
                fields["user"] = strip(s[p:])
            elif line.startswith("|"):
                cur.parse(line)
                if cur.is_continuation():
                    # The run swallows the line that ends it; only a message line survives.
                    while cur.is_continuation() and i < total:
                        cur.parse(lines[i])
                        i += 1
                    report.comments[len(report.rows)] = "\n".join(cur.long_text)
                if cur.ms > 0:
                    cur.long_text = []
                    report.rows.append((fields["log"], fields["ext"], fields["obj"],
                                        fields["sub"], fields["date"], fields["time"],
                                        fields["user"], cur.ms, cur.type, cur.text, cur.id,
                                        cur.number))
    except ReportError as err:
        report.error = "line %d: %s" % (i, err)
    return report


def check_file(path, date_order="DMY"):
    report = Report()
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as err:
        report.recognised = False
        report.error = "cannot open: %s" % (err.strerror or err)
        return report
    text, report.encoding = decode(data)
    return read_lines(split_lines(text), report, date_order)


def message_comments(report):
    """Comments that sit on a message row (row 0 is the grid's title row)."""
    return sum(1 for row in report.comments if row >= 1)


def problem(report):
    if report.error:
        return report.error
    if not report.recognised:
        return "the format of this file is unknown"
    return ""


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check Display Application Logs reports.")
    parser.add_argument("files", nargs="+", metavar="FILE")
    parser.add_argument("--date-order", choices=("DMY", "MDY", "YMD"), default="DMY")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--tsv", action="store_true", help="print the samples/expected.tsv table")
    mode.add_argument("--rows", action="store_true", help="print the grid rows")
    args = parser.parse_args(argv)

    failed = False
    if args.tsv:
        print("file\tlanguage\tencoding\tmessage_rows\tcomments\tlogs\theader_lines")
    for path in args.files:
        report = check_file(path, args.date_order)
        failed |= bool(problem(report))
        if problem(report):
            print("%s: %s" % (path, problem(report)), file=sys.stderr)
        if args.tsv:
            name = path.replace("\\", "/").rsplit("/", 1)[-1]
            print("\t".join(str(v) for v in (name, report.language, report.encoding,
                                             len(report.rows), message_comments(report),
                                             report.logs, len(report.header))))
        elif args.rows:
            for number, row in enumerate(report.rows, 1):
                cells = [str(v) if v is not None else "" for v in row]
                comment = report.comments.get(number, "").replace("\n", " \\n ")
                print("\t".join(cells + [comment]))
        else:
            print("%s: %s, %s, %d lines, file date %s, %d header lines, %d logs, %d message "
                  "rows, %d comments, types %s" % (
                      path, report.language or "-", report.encoding, report.line_count,
                      report.file_date or "-", len(report.header), report.logs,
                      len(report.rows), message_comments(report),
                      "".join(sorted({row[8] for row in report.rows})) or "-"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
