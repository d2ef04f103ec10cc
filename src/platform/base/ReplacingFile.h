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
// by name), which is why QSaveFile does not fit; nor does it for content already in memory
// (the settings file): its commit() was seen to report success after its last flush failed.
//
// A write in place cannot be atomic. Its new bytes beyond the old end go first, so that a full
// disk or a size limit is met before a single old byte is overwritten and is undone by cutting
// the file back; only then are the old bytes overwritten.

#include <QByteArray>
#include <QString>

#include <cstdio>

// What a caller may ask of ReplacingFile beyond the way every export replaces its file.
struct ReplaceOptions {
    // The temporary file beside the target is named "<name>.XXXXXX" rather than with a short
    // name of its own, so that one left behind by a crash is known for what it was meant to
    // become. A name near the system's limit then leaves no room for it and is refused.
    bool namedAfterTarget = false;
    // A target that exists but is no plain file (a device, a pipe) is refused with "Not a
    // regular file" instead of being written into.
    bool regularFileOnly = false;
};

class ReplacingFile {
public:
    // Creates the temporary file; raises EWriteError naming fileName when the file cannot be
    // written.
    explicit ReplacingFile(const QString& fileName, ReplaceOptions options = {});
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

    // Replaces fileName with bytes, the same way as the constructor and commit() together.
    // In place, the bytes go straight from memory into the old file: no temporary file.
    static void Write(const QString& fileName, const QByteArray& bytes,
                      ReplaceOptions options = {});

    // The reason given after "Unable to write to <name>." for a system error number.
    static QString Reason(int err);
    // The reason given when there is no name at all.
    static QString NoFileName();
    // The folder for temporary files: $TMPDIR when it names a folder, else /tmp.
    static QString TempFolder();

private:
    class Content;
    // staged: whether a write in place collects the content in a temporary file first.
    ReplacingFile(const QString& fileName, ReplaceOptions options, bool staged);
    void commitInPlace(Content& content);
    [[noreturn]] void fail(int err) const;

    QString m_fileName;
    QString m_target;
    QString m_tempName;
    bool m_inPlace = false;
    bool m_committed = false;
};
