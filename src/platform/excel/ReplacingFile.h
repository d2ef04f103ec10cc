#pragma once
// A new file written beside its final name and renamed into place only when it is complete,
// so that a failed export never leaves a half-written file under the chosen name and a file
// already there survives the failure. The writers open the temporary file themselves
// (libxlsxwriter insists on opening its output by name), which is why QSaveFile does not fit.

#include <QString>

#include <cstdio>

class ReplacingFile {
public:
    // Creates the temporary file; raises EWriteError naming fileName when that is impossible.
    explicit ReplacingFile(const QString& fileName);
    ~ReplacingFile(); // removes the temporary file unless commit() succeeded
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& fileName() const { return m_fileName; }
    const QString& tempName() const { return m_tempName; }

    // The temporary file opened for writing as a stream; the caller closes it.
    std::FILE* openStream();

    // Flushes the temporary file to disk and renames it to fileName, replacing a file of that
    // name. Raises EWriteError on failure (the temporary file is then removed).
    void commit();

private:
    QString m_fileName;
    QString m_tempName;
    bool m_committed = false;
};
