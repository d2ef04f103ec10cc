/*
 * Works out the program's own version, compares it with the version an update descriptor
 * announces, and derives the descriptor, package and installer file names. The running version
 * comes from compile-time macros. ReadUpdateDescriptor reads the announced version from an INI
 * file, ParseVersion turns it into four 16-bit parts using TextToInt32Or for each part, and
 * IsNewerVersion compares the two part by part. The file-name helpers share lastDelimiter, so
 * backslash, colon and slash all count as separators.
 */
#include "about/logic/uUpdateCheck.h"

#include "platform/base/IniFile.h"

#include <limits>

namespace {

// The largest index of any of the three separators, or -1 when there is none; "C:\a/b.exe" gives
// 4.
int lastDelimiter(const QString& text) {
    int last = -1;
    for (QChar c : {QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('/')})
        last = std::max(last, int(text.lastIndexOf(c)));
    return last;
}

int digitValue(QChar c, int base) {
    int v = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        v = c.unicode() - '0';
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        v = c.unicode() - 'a' + 10;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        v = c.unicode() - 'A' + 10;
    // A digit not valid in the base, e.g. 'a' in base 10, counts as not a digit.
    return v < base ? v : -1;
}

QString replaceExtension(const QString& fileName, const QString& extension) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder, so "dir.v2/app" becomes
    // "dir.v2/app.INF"; "app.exe" becomes "app.INF".
    if (dot > lastDelimiter(fileName))
        return fileName.left(dot) + extension;
    return fileName + extension;
}

} // namespace

TFileVersion RunningVersion() {
    // A project version of fewer than four numbers leaves the later macros empty: "+ 0" reads
    // those as 0.
    TFileVersion v;
    v.Parts = {quint16(VANTREEL_VERSION_MAJOR), quint16(VANTREEL_VERSION_MINOR + 0),
               quint16(VANTREEL_VERSION_PATCH + 0), quint16(VANTREEL_VERSION_TWEAK + 0)};
    return v;
}

QString FormatVersion(const TFileVersion& version) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(version.Parts[0])
        .arg(version.Parts[1])
        .arg(version.Parts[2])
        .arg(version.Parts[3]);
}

QString GetExeVersion() {
    return FormatVersion(RunningVersion());
}

// Accepts leading spaces or tabs, one sign, and '$', 'x', 'X' or "0x" for hexadecimal. Trailing
// characters, including spaces, no digits, or a value outside qint32 give def. Example:
// "-$80000000" gives the most negative value, while "$80000000" gives def.
qint32 TextToInt32Or(const QString& text, qint32 def) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') ||
                  text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return def;
    // One past the largest magnitude, so that the most negative value still fits.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return def;
        magnitude = magnitude * base + d;
        // Checking after each step keeps magnitude at most limit*16+15, far inside qint64.
        if (magnitude > limit)
            return def;
    }
    if (!negative && magnitude == limit)
        return def;
    return qint32(negative ? -magnitude : magnitude);
}

// The first three dot-ended pieces fill parts 0 to 2, and whatever remains, dots included, goes to
// part 3. A missing dot skips that part, so "1.2" gives parts 1, default, default, 2. Bad text
// gives 0, and only the low 16 bits stay (65537 gives 1, -1 gives 65535).
TFileVersion ParseVersion(const QString& text) {
    auto low16 = [](qint32 v) { return quint16(quint32(v) & 0xFFFFu); };
    TFileVersion v;
    QString rest = text;
    for (int part = 0; part < 3; ++part) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        v.Parts[part] = low16(TextToInt32Or(rest.left(dot), 0));
        rest = rest.mid(dot + 1);
    }
    v.Parts[3] = low16(TextToInt32Or(rest, 0));
    return v;
}

// Compares part by part from the most significant; equal versions are not newer.
bool IsNewerVersion(const TFileVersion& announced, const TFileVersion& running) {
    for (size_t i = 0; i < announced.Parts.size(); ++i) {
        if (announced.Parts[i] != running.Parts[i])
            return announced.Parts[i] > running.Parts[i];
    }
    return false;
}

// Missing keys give the empty text, and a value is cut at its first NUL, so "3.1\0x" reads as
// "3.1".
TUpdateDescriptor ReadUpdateDescriptor(const QString& iniFileName) {
    const IniFile ini(iniFileName);
    // The reader keeps a NUL as a character; the Windows one hands values over as C strings.
    const auto read = [&ini](const char* section, const char* key) {
        const QString value = ini.ReadString(QLatin1String(section), QLatin1String(key), QString());
        const qsizetype nul = value.indexOf(QChar(u'\0'));
        return nul < 0 ? value : value.left(nul);
    };
    TUpdateDescriptor d;
    d.NewVersion = read("file1", "newversion");
    d.Descr = read("update", "descr");
    d.RunBefore = read("action", "runbefore");
    return d;
}

QString ExpandLineBreaks(const QString& notes) {
    QString text = notes;
    // Case-insensitive, so "\N" also becomes a line break.
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"), Qt::CaseInsensitive);
}

QString DescriptorFileName(const QString& exeFileName) {
    return replaceExtension(exeFileName, QStringLiteral(".INF"));
}

QString PackageFileName(const QString& exeFileName) {
    return replaceExtension(exeFileName, QStringLiteral(".CAB"));
}

// The name after the last separator; "C:\tmp\setup.exe" gives "setup.exe". Empty input, a name
// starting with '.' (including "." and ".."), or a name holding a control character gives the
// empty text.
QString InstallerFileName(const QString& runBefore) {
    const QString name = runBefore.mid(lastDelimiter(runBefore) + 1);
    if (name.startsWith(QLatin1Char('.')))
        return QString();
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    return name;
}
