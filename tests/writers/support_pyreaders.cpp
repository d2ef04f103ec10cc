// Independent readers of the written files, as Python scripts. They live here, away from the
// test classes, because moc does not read raw string literals.

#include "support_writers.h"

namespace wt {

// The script takes the file path and the delimiter as arguments. It decodes strictly as UTF-8 and
// removes one leading BOM, and strict=True makes bad quoting raise, so any such failure ends
// python with an error. "boms" counts every BOM byte sequence in the file, so a repeated BOM shows
// up. "crlfEnd" tells whether the last line ends in CRLF.
const char* CsvReaderScript() {
    return R"PY(
import csv, io, json, sys
data = open(sys.argv[1], 'rb').read()
text = data.decode('utf-8')
bom = text.startswith('\ufeff')
if bom:
    text = text[1:]
rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=sys.argv[2], strict=True))
print(json.dumps({'bom': bom, 'boms': data.count(b'\xef\xbb\xbf'), 'rows': rows,
                  'crlfEnd': data.endswith(b'\r\n')}))
)PY";
}

// Only the first 200 bytes are decoded to read the declaration. A FF FE BOM, a "<" followed by a
// zero byte, or a zero byte followed by "<" selects UTF-16 LE or BE, and anything else is read as
// Latin-1. "declared" is null unless the declaration matches exactly, and ElementTree parses the
// raw bytes on its own. Each record lists its child elements' tags and texts, with '' when a text
// is absent.
const char* XmlReaderScript() {
    return R"PY(
import json, re, sys
import xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
if data.startswith(b'\xff\xfe'):
    head = data[2:200].decode('utf-16-le', 'replace')
elif data[:2] == b'<\x00':
    head = data[:200].decode('utf-16-le', 'replace')
elif data[:2] == b'\x00<':
    head = data[:200].decode('utf-16-be', 'replace')
else:
    head = data[:200].decode('latin-1')
m = re.match(r'<\?xml version="1.0" encoding="([^"]*)"\?>', head)
root = ET.fromstring(data)
records = [{'tag': r.tag, 'fields': [[f.tag, f.text or ''] for f in r]} for r in root]
print(json.dumps({'declared': m.group(1) if m else None, 'root': root.tag,
                  'records': records, 'bom': data[:2].hex()}))
)PY";
}

// The script keeps the doctype, each meta tag's attributes, the title text and every table as rows
// of cells (tag, attributes, text). Character references are turned into characters, a br inside a
// cell adds a newline, and an attribute without a value becomes ''.
const char* HtmlReaderScript() {
    return R"PY(
import json, sys
from html.parser import HTMLParser

class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.doctype = None
        self.metas = []
        self.title = None
        self.in_title = False
        self.tables = []
        self.cell = None

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        a = {k: (v if v is not None else '') for k, v in attrs}
        if tag == 'meta':
            self.metas.append(a)
        elif tag == 'title':
            self.in_title = True
            self.title = ''
        elif tag == 'table':
            self.tables.append({'attrs': a, 'rows': []})
        elif tag == 'tr':
            self.tables[-1]['rows'].append([])
        elif tag in ('td', 'th'):
            self.cell = {'tag': tag, 'attrs': a, 'text': ''}
            self.tables[-1]['rows'][-1].append(self.cell)
        elif tag == 'br' and self.cell is not None:
            self.cell['text'] += '\n'

    def handle_endtag(self, tag):
        if tag in ('td', 'th'):
            self.cell = None
        elif tag == 'title':
            self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        elif self.cell is not None:
            self.cell['text'] += data

data = open(sys.argv[1], 'rb').read()
r = Reader()
r.feed(data.decode('utf-8'))
r.close()
print(json.dumps({'doctype': r.doctype, 'metas': r.metas, 'title': r.title,
                  'tables': r.tables}))
)PY";
}

} // namespace wt
