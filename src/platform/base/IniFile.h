#pragma once
// INI-format settings file.
//
// Reading: sections and keys are matched without regard to letter case; the first occurrence
// of a section or key wins; blanks (and tabs) around values are dropped; lines that are neither
// "[section]" nor "key=value" are ignored. The file is UTF-8 on disk; a UTF-8, UTF-16 LE or
// UTF-16 BE byte-order mark is honoured. Outside UTF-16 each line is decoded on its own: as UTF-8
// when it is valid UTF-8, else as Windows-1252, so that one stray byte (a comment typed in a
// Latin-1 editor) garbles its own line and no other. A missing file reads as empty, so every
// read gives its default; so does a file that exists but cannot be read, but such a file is
// never written (see below).
//
// Writing: every other line is kept as it stands, a Windows-1252 line with its own bytes; a
// changed key keeps its place and its line is written as UTF-8, a new key goes at the end of its
// section and a new section at the end of the file. Writing the value that a key already reads
// leaves its line untouched, so that saving unchanged settings re-encodes nothing. Lines end in
// a line feed, and a byte-order mark is not written back. The file is replaced
// whole through ReplacingFile, as the exports are, so a failed save never leaves half a settings
// file behind; a failure raises EWriteError ("Unable to write to <path>. <reason>"). The user's
// path stays what it was: when it is a symbolic link the file it points to is written and the
// link kept, and when the folder cannot take a new file but the file itself is writable, the
// file is rewritten in place (growing first, so that a full disk leaves the old content whole).
// A file that exists but could not be read is refused with the reason, since replacing it would
// lose every setting it holds.

#include <QByteArray>
#include <QList>
#include <QString>

class IniFile {
    // One line of the file. A line decoded from Windows-1252 keeps its bytes, written back as
    // long as no write changes it; every other line is written as the UTF-8 of its text.
    struct Line {
        QString text;
        QByteArray bytes;
    };

public:
    // Reads the file once; later reads are served from what was read here.
    explicit IniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // The stored text, at most 2047 characters; def when the section or key is missing.
    // A key present with an empty value gives the empty text.
    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    // Decimal, or hexadecimal after "0x"/"0X" when the text is longer than two characters;
    // def when the key is missing or its text is no integer (32-bit range).
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    // ReadInteger with the default 1 or 0; true when that integer is not 0.
    bool ReadBool(const QString& section, const QString& ident, bool def) const;

    // Each write saves the file at once (like the Windows private-profile service), unless an
    // Update is open. A write that fails leaves the object holding what the file holds.
    void WriteString(const QString& section, const QString& ident, const QString& value);
    void WriteInteger(const QString& section, const QString& ident, int value);
    void WriteBool(const QString& section, const QString& ident, bool value);

    // Many writes, one save: while an Update is open, writes change only what the object
    // holds; Commit() saves them all in one replacement of the file. A failed save raises
    // EWriteError and leaves both the file and the object as they were before the Update, and
    // so does an Update destroyed without Commit(). An Update opened inside another one saves
    // nothing itself: its writes go with the outer one.
    class Update {
    public:
        explicit Update(IniFile& ini);
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        void Commit();

    private:
        IniFile& m_ini;
        QList<Line> m_before;
        bool m_outer = false; // another Update was open when this one began
        bool m_open = true;
    };

    static constexpr int MaxValueLength = 2047;

private:
    int findSection(const QString& section) const;            // line index or -1
    int findKey(int sectionLine, const QString& ident) const; // line index or -1
    // The stored value of a key; false when its section or the key is missing.
    bool findValue(const QString& section, const QString& ident, QStringView& value) const;
    void save() const;
    static QList<Line> decode(const QByteArray& bytes);

    QString m_fileName;
    QList<Line> m_lines;
    // Why an existing file could not be read; empty when it was read or does not exist.
    QString m_readError;
    bool m_updating = false;
};
