/*
 * Implements write-beside-then-rename with POSIX calls. The constructor creates an empty temporary
 * file with a unique name in the target's directory, and writers fill it through openStream() or
 * by its name. commit() forces the file to disk and renames it over the final name. The destructor
 * deletes it when commit() never succeeded. Keeping the temporary file in the same directory keeps
 * the rename within one file system.
 */
#include "platform/excel/ReplacingFile.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

ReplacingFile::ReplacingFile(const QString& fileName) : m_fileName(fileName) {
    const QFileInfo info(fileName);
    // A name such as "dir/" has no file part, so it is refused like an empty name.
    if (fileName.isEmpty() || info.fileName().isEmpty())
        throw EWriteError(fileName, QStringLiteral("No file name was given."));
    const QString dir = info.path();

    // The new file takes the permissions of the one it replaces; a new name gets the usual
    // ones (0666 less the umask), as any other file the user saves.
    struct stat old {};
    const QByteArray target = QFile::encodeName(fileName);
    // Only an existing regular file lends its permissions; a directory or a missing name leaves
    // replacing false.
    const bool replacing = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    for (int attempt = 0;; ++attempt) {
        // A short fixed name: the final name may already be as long as the file system allows.
        const QString name =
            QStringLiteral(".vantreel-%1.tmp")
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = QDir(dir).filePath(name);
        // O_EXCL makes creation fail rather than take over a file that already has the random
        // name.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int err = errno;
            // A name clash draws a new random name, up to 100 more times; any other error ends at
            // once.
            if (err == EEXIST && attempt < 100)
                continue;
            throw EWriteError(fileName, errnoText(err));
        }
        m_tempName = path;
        // The low twelve bits carry the permission, set-id and sticky bits. A failure here is
        // ignored, leaving the usual permissions.
        if (replacing)
            (void)::fchmod(fd, old.st_mode & 07777);
        ::close(fd);
        return;
    }
}

ReplacingFile::~ReplacingFile() {
    if (!m_committed && !m_tempName.isEmpty())
        ::unlink(QFile::encodeName(m_tempName).constData());
}

std::FILE* ReplacingFile::openStream() {
    // "wb" truncates, so the file starts empty whichever writer opens it.
    std::FILE* f = std::fopen(QFile::encodeName(m_tempName).constData(), "wb");
    if (!f)
        throw EWriteError(m_fileName, errnoText(errno));
    return f;
}

void ReplacingFile::commit() {
    const QByteArray temp = QFile::encodeName(m_tempName);
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    // fsync comes before rename, so the final name never points at data not yet on disk.
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        throw EWriteError(m_fileName, errnoText(err));
    }
    ::close(fd);
    if (::rename(temp.constData(), QFile::encodeName(m_fileName).constData()) != 0)
        throw EWriteError(m_fileName, errnoText(errno));
    // Set only after the rename succeeded; otherwise the destructor removes the temporary file.
    m_committed = true;
}
