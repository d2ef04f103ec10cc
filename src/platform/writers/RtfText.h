#pragma once
// Cell texts as RTF: plain texts escaped, and texts carrying simple HTML (<b>, <i>, <u>, <br>)
// turned into RTF formatting.

#include <QStringView>

#include <string>

namespace writers {

// Appends text with \ { } escaped, tab as \tab, line breaks as \line and everything beyond
// ASCII as \uN\'3f (N the signed 16-bit code unit; a surrogate pair gives two of them).
void AppendRtfText(std::string& out, QStringView text);

// Whether the text holds one of the tags <b> <i> <u> <br> (opening or closing, any letter
// case). Only such texts are read as HTML, so a message that merely mentions <something> is
// written as it stands.
bool HasSimpleHtml(QStringView text);

// Appends an HTML text as formatted RTF: <b> <i> <u> switch bold, italic and underline, <br>
// breaks the line, other tags are dropped and &amp; &lt; &gt; &quot; are decoded. baseBold is
// whether the cell as a whole is bold, so that </b> does not take that away. The caller keeps
// the result inside a group so the formatting ends with the cell.
void AppendRtfHtml(std::string& out, QStringView html, bool baseBold);

} // namespace writers
