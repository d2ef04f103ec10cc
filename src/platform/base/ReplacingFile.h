#pragma once
// A file replaced whole. The new content goes to a temporary file, which takes the place of the
// old one only once it is complete, so that a failed write never leaves a half-written file
// under the name and a file already there survives the failure.
//
// Replacing keeps what the user's name is: when it is a symbolic link, the file it points to
// gets the new content and the link stays; when the folder does not let us create the
// temporary file beside the old one but the old file itself may be written, the temporary
// file is made in the system's temporary folder and its content is copied into the old file
// (same inode, owner, permissions and links). A file that may not be written is refused, as a
// folder is. Every export writes through this class, so all of them behave alike.
//
// The writers open the temporary file themselves (libxlsxwriter insists on opening its output
// by name), which is why QSaveFile does not fit.

#include <QString>

#include <cstdio>

class ReplacingFile {
public:
    // Creates the temporary file; raises EWriteError naming fileName when the file cannot be
    // written.
    explicit ReplacingFile(const QString& fileName);
    ~ReplacingFile(); // removes the temporary file unless commit() succeeded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The name as given, for messages.
    const QString& fileName() const { return m_fileName; }
    // The file that gets the content: the name with its symbolic links followed.
    const QString& targetName() const { return m_target; }
    const QString& tempName() const { return m_tempName; }
    // Whether commit() copies into the existing file instead of renaming over it.
    bool writesInPlace() const { return m_inPlace; }

    // The temporary file opened for writing as a stream; the caller closes it.
    std::FILE* openStream();

    // Puts the complete temporary file in place. Raises EWriteError on failure; the old file
    // is then left as it was.
    void commit();

    // The reason given after "Unable to write to <name>." for a system error number.
    static QString Reason(int err);
    // The reason given when there is no name at all.
    static QString NoFileName();
    // The folder for temporary files: $TMPDIR when it names a folder, else /tmp.
    static QString TempFolder();

private:
    void commitInPlace();
    [[noreturn]] void fail(int err) const;

    QString m_fileName;
    QString m_target;
    QString m_tempName;
    bool m_inPlace = false;
    bool m_committed = false;
};
