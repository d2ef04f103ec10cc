#include "platform/base/ReplacingFile.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting the error that close() may be the first to see.
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// The name with its symbolic links followed to the end, the way the system follows them when
// it opens the name. A name that does not exist yet (a new file, a link to nothing) is its own
// end. Fails with ELOOP, like the system, after 40 links.
QByteArray followLinks(QByteArray path, int& err) {
    err = 0;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), static_cast<size_t>(PATH_MAX));
        if (n < 0)
            return path;
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash >= 0)
                link.prepend(path.left(slash + 1));
        }
        path = link;
    }
    err = ELOOP;
    return path;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A short name in folder: the final name may already be as long as the file system allows.
QByteArray shortTempName(const QByteArray& folder) {
    return folder + '/' +
           QStringLiteral(".vantreel-%1.tmp")
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
               .toLatin1();
}

// "<target>.XXXXXX".
QByteArray tempNameAfter(const QByteArray& target) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target + '.';
    for (int i = 0; i < 6; ++i)
        name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)];
    return name;
}

// Creates a new empty file under a name from nameFor(); returns 0 and its name, or the error.
// exactMode gives the file those permissions; without one the file gets the usual ones (0666
// less the umask), as any other file the user saves.
template <typename NameFor>
int createTemp(NameFor nameFor, const mode_t* exactMode, QString& name) {
    for (int attempt = 0;; ++attempt) {
        const QByteArray path = nameFor();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              exactMode ? 0600 : 0666);
        if (fd < 0) {
            const int err = errno;
            if (err == EEXIST && attempt < 100)
                continue;
            return err;
        }
        if (exactMode)
            (void)::fchmod(fd, *exactMode);
        ::close(fd);
        name = QFile::decodeName(path);
        return 0;
    }
}

// Writes [data, data + size) to fd where it stands; returns 0 or the error.
int writeAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        done += static_cast<size_t>(put);
    }
    return 0;
}

// Cuts a file back to its old size after a failed write; the failure reported is the write's.
void cutBack(int fd, off_t size) {
    if (::ftruncate(fd, size) != 0)
        return;
}

} // namespace

// The new content of a write in place: the staging file, or bytes held in memory.
class ReplacingFile::Content {
public:
    Content(int fd, off_t size) : m_fd(fd), m_size(size) {}
    explicit Content(const QByteArray& bytes) : m_bytes(&bytes), m_size(bytes.size()) {}
    off_t size() const { return m_size; }

    // Writes bytes [from, to) of the content to out, at the same place when seekOut (else
    // where out stands); returns 0 or the error.
    int copyTo(int out, off_t from, off_t to, bool seekOut) const {
        if (from >= to)
            return 0;
        if (seekOut && ::lseek(out, from, SEEK_SET) < 0)
            return errno;
        if (m_bytes)
            return writeAll(out, m_bytes->constData() + from, static_cast<size_t>(to - from));
        std::vector<char> buffer(1 << 20);
        for (off_t at = from; at < to;) {
            const ssize_t got =
                ::pread(m_fd, buffer.data(),
                        static_cast<size_t>(std::min<off_t>(to - at, buffer.size())), at);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return errno;
            if (got == 0)
                return EIO; // the temporary file shrank under us
            if (const int err = writeAll(out, buffer.data(), static_cast<size_t>(got)))
                return err;
            at += got;
        }
        return 0;
    }

private:
    int m_fd = -1;
    const QByteArray* m_bytes = nullptr;
    off_t m_size = 0;
};

QString ReplacingFile::Reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString ReplacingFile::NoFileName() {
    return QStringLiteral("No file name was given.");
}

QString ReplacingFile::TempFolder() {
    // Qt gives an empty path when $TMPDIR names no existing folder.
    const QString path = QDir::tempPath();
    return path.isEmpty() ? QStringLiteral("/tmp") : path;
}

void ReplacingFile::fail(int err) const {
    throw EWriteError(m_fileName, Reason(err));
}

ReplacingFile::ReplacingFile(const QString& fileName, ReplaceOptions options)
    : ReplacingFile(fileName, options, true) {}

ReplacingFile::ReplacingFile(const QString& fileName, ReplaceOptions options, bool staged)
    : m_fileName(fileName) {
    if (fileName.isEmpty())
        throw EWriteError(fileName, NoFileName());
    int err = 0;
    const QByteArray target = followLinks(QFile::encodeName(fileName), err);
    if (err)
        fail(err);
    m_target = QFile::decodeName(target);

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        fail(errno);
    if (exists && S_ISDIR(old.st_mode))
        fail(EISDIR);
    const bool regular = exists && S_ISREG(old.st_mode);
    if (exists && !regular && options.regularFileOnly)
        throw EWriteError(m_fileName, QStringLiteral("Not a regular file"));
    // A file the user may not write is not replaced behind its back.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        fail(errno);

    if (!exists || regular) {
        // The new file takes the permissions of the one it replaces.
        const mode_t oldMode = old.st_mode & 07777;
        const mode_t* mode = regular ? &oldMode : nullptr;
        err = options.namedAfterTarget
                  ? createTemp([&] { return tempNameAfter(target); }, mode, m_tempName)
                  : createTemp([&] { return shortTempName(folderOf(target)); }, mode, m_tempName);
        if (!err)
            return;
        if (!exists || (err != EACCES && err != EPERM && err != EROFS))
            fail(err);
    }
    // No new file may be made beside it (or it is no plain file, such as a device): the old
    // file is written in place. Content written through a stream waits in a private temporary
    // file until it is complete.
    m_inPlace = true;
    if (!staged)
        return;
    const QByteArray tempFolder = QFile::encodeName(TempFolder());
    const mode_t privateMode = 0600;
    err = createTemp([&] { return shortTempName(tempFolder); }, &privateMode, m_tempName);
    if (err)
        fail(err);
}

ReplacingFile::~ReplacingFile() {
    if (!m_tempName.isEmpty() && (m_inPlace || !m_committed))
        ::unlink(QFile::encodeName(m_tempName).constData());
}

std::FILE* ReplacingFile::openStream() {
    std::FILE* f = std::fopen(QFile::encodeName(m_tempName).constData(), "wb");
    if (!f)
        fail(errno);
    return f;
}

void ReplacingFile::commit() {
    if (m_inPlace) {
        Fd in(::open(QFile::encodeName(m_tempName).constData(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
            fail(errno);
        Content content(in.get(), st.st_size);
        commitInPlace(content);
        m_committed = true;
        return;
    }
    const QByteArray temp = QFile::encodeName(m_tempName);
    Fd fd(::open(temp.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        fail(errno);
    if (const int err = fd.close())
        fail(err);
    if (::rename(temp.constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(errno);
    m_committed = true;
}

void ReplacingFile::Write(const QString& fileName, const QByteArray& bytes,
                          ReplaceOptions options) {
    ReplacingFile file(fileName, options, false);
    if (file.m_inPlace) {
        Content content(bytes);
        file.commitInPlace(content);
        file.m_committed = true;
        return;
    }
    Fd fd(::open(QFile::encodeName(file.m_tempName).constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0)
        file.fail(errno);
    if (const int err = writeAll(fd.get(), bytes.constData(), static_cast<size_t>(bytes.size())))
        file.fail(err);
    if (const int err = fd.close())
        file.fail(err);
    file.commit();
}

void ReplacingFile::commitInPlace(Content& content) {
    Fd out(::open(QFile::encodeName(m_target).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    struct stat oldStat {};
    if (out.get() < 0 || ::fstat(out.get(), &oldStat) != 0)
        fail(errno);
    const off_t newSize = content.size();

    if (!S_ISREG(oldStat.st_mode)) {
        if (const int err = content.copyTo(out.get(), 0, newSize, false))
            fail(err);
    } else {
        const off_t oldSize = oldStat.st_size;
        // The bytes beyond the old end go first: a full disk or a size limit shows there,
        // while the old content is still untouched, and the file is cut back to its old size.
        // What follows overwrites blocks the file already has.
        if (newSize > oldSize) {
            if (const int err = content.copyTo(out.get(), oldSize, newSize, true)) {
                cutBack(out.get(), oldSize);
                fail(err);
            }
        }
        if (const int err = content.copyTo(out.get(), 0, std::min(oldSize, newSize), true))
            fail(err);
        if (newSize < oldSize && ::ftruncate(out.get(), newSize) != 0)
            fail(errno);
        if (::fsync(out.get()) != 0)
            fail(errno);
    }
    if (const int err = out.close())
        fail(err);
}
