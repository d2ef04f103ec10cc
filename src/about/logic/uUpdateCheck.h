#pragma once
// What the about box decides about a published version, without any window or network: the
// parse and compare of four-number versions, the update descriptor's keys, the release notes'
// line breaks and the file names taken from the descriptor and from the executable's name.
// The dialog only downloads, shows and calls.

#include <QString>

#include <array>

// Major, minor, release and build, each an unsigned 16-bit number.
struct TFileVersion {
    std::array<quint16, 4> Parts{0, 0, 0, 0};

    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};

// The version compiled into this program.
TFileVersion RunningVersion();
// Four numbers joined by dots, major first.
QString FormatVersion(const TFileVersion& version);
// The running version as text ("1.0.0.0").
QString GetExeVersion();

// The integer conversion of announced versions: leading blanks, an optional sign, then decimal
// digits or hexadecimal ones after "$", "x", "X", "0x" or "0X"; anything else, and a value
// outside the signed 32-bit range, gives def.
qint32 TextToInt32Or(const QString& text, qint32 def);
// Splits at the first three dots; the remainder is the build number. A part that is no integer
// reads as 0, and only the low 16 bits of each count.
TFileVersion ParseVersion(const QString& text);
// Compares major, then minor, release and build; equal versions are not newer.
bool IsNewerVersion(const TFileVersion& announced, const TFileVersion& running);

// The largest update descriptor that is read; a longer one counts as no descriptor. A real one
// holds three short values.
constexpr qint64 MaxDescriptorBytes = 1024 * 1024;

// The three keys of the update descriptor, read without regard to letter case. Each value ends
// at its first NUL, as a Windows INI read ends it.
struct TUpdateDescriptor {
    QString NewVersion; // [file1] newversion
    QString Descr;      // [update] descr
    QString RunBefore;  // [action] runbefore
};
TUpdateDescriptor ReadUpdateDescriptor(const QString& iniFileName);

// The release notes keep their line breaks as the two characters "\n" (either case).
QString ExpandLineBreaks(const QString& notes);

// The descriptor and the executable-only package are named after the running executable: its
// extension, from the last "." after the last "\", ":" or "/", replaced by ".INF" or ".CAB".
QString DescriptorFileName(const QString& exeFileName);
QString PackageFileName(const QString& exeFileName);
// The installation program's name from the descriptor, reduced to a plain file name so that it
// can only ever land in the Downloads folder: the part after the last "\", ":" or "/". The empty
// text when nothing usable is left: no name, a name that begins with "." (".", "..", and hidden
// files such as ".bashrc" that a shell would run where Downloads is the home folder), or a name
// that holds a control character.
QString InstallerFileName(const QString& runBefore);
