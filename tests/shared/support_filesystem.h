#pragma once
// Pieces that tests of several areas share (header only: this folder has no library of its
// own): running a stretch of a test as an unprivileged user, limiting the size of the files
// written so that a write fails part-way, and catching what is printed on the standard error
// output.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace vt_test {

// File permissions mean nothing to root, and the tests may run as root (CI does). For the life
// of this guard the process's effective group and user are those of "nobody" (65534), after
// each given path and everything below it was handed to that user; list the folders above
// them too when the test makes files there. Both are switched back when the guard ends. Run as
// anyone else, the guard changes nothing: permissions already count.
//
//     vt_test::Unprivileged nobody({dir.path()});
//     if (!nobody.Active())
//         QSKIP(qPrintable(nobody.Why()));
class Unprivileged {
public:
    static constexpr uid_t Uid = 65534; // nobody
    static constexpr gid_t Gid = 65534; // nogroup

    explicit Unprivileged(const QStringList& paths) {
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        for (const QString& path : paths) {
            if (!chownTree(path))
                return;
        }
        if (::setegid(Gid) != 0) {
            fail(QStringLiteral("setegid"), errno);
            return;
        }
        if (::seteuid(Uid) != 0) {
            fail(QStringLiteral("seteuid"), errno);
            if (::setegid(0) != 0)
                qFatal("cannot switch back to group root: %s", std::strerror(errno));
            return;
        }
        m_switched = m_active = true;
    }

    ~Unprivileged() { Restore(); }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // Back to root before the guard ends (to read back results with root's rights).
    void Restore() {
        if (!m_switched)
            return;
        m_switched = false;
        // A test that cannot get its privileges back must not go on pretending.
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot switch back to root: %s", std::strerror(errno));
    }

    // Whether permissions count now; when not, Why() says what failed (for QSKIP).
    bool Active() const { return m_active; }
    QString Why() const { return m_why; }

private:
    void fail(const QString& what, int err) {
        m_why = QStringLiteral("running as root and cannot switch to an unprivileged user "
                               "(%1: %2), so permissions would not bind")
                    .arg(what, QString::fromLocal8Bit(std::strerror(err)));
    }

    bool chownOne(const QString& path) {
        if (::lchown(QFile::encodeName(path).constData(), Uid, Gid) == 0)
            return true;
        const int err = errno;
        fail(QStringLiteral("chown ") + path, err);
        return false;
    }

    // Symbolic links are handed over themselves and not followed.
    bool chownTree(const QString& path) {
        if (!chownOne(path))
            return false;
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (!chownOne(it.next()))
                return false;
        }
        return true;
    }

    bool m_active = false;
    bool m_switched = false;
    QString m_why;
};

// Limits the size of files this process writes, so that a write fails part-way as on a full
// disk. The write then fails with EFBIG instead of the process being stopped by a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// Runs f and returns what was written to the standard error output meanwhile.
inline QByteArray CaptureStderr(const std::function<void()>& f) {
    const int sink = ::memfd_create("test-stderr", MFD_CLOEXEC);
    if (sink < 0) {
        f();
        return QByteArrayLiteral("<stderr not captured>");
    }
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(sink, STDERR_FILENO);
    struct Back {
        int sink, saved;
        ~Back() {
            std::fflush(stderr);
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    };
    {
        Back back{sink, saved};
        f();
    }
    QByteArray out;
    ::lseek(sink, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(sink, buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    ::close(sink);
    return out;
}

} // namespace vt_test
