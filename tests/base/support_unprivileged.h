#pragma once
// Permissions do not bind root, and the suite runs as root in CI. A permission test therefore
// runs as an unprivileged user for as long as this guard lives: the files and folders it needs
// are handed to that user first, then the effective group and user are switched, and both are
// switched back when the guard ends. Run as any other user, the guard does nothing.
//
//     Unprivileged as({dir.path()});
//     if (!as.ok())
//         QSKIP(as.why());

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

class Unprivileged {
public:
    static constexpr uid_t kUid = 65534; // nobody
    static constexpr gid_t kGid = 65534; // nogroup

    explicit Unprivileged(const QStringList& paths) {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        for (const QString& path : paths) {
            if (!chownTree(path))
                return;
        }
        if (::setegid(kGid) != 0) {
            fail("setegid");
            return;
        }
        if (::seteuid(kUid) != 0) {
            fail("seteuid");
            (void)::setegid(0);
            return;
        }
        m_switched = true;
        m_ok = true;
    }

    ~Unprivileged() { restore(); }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // Back to root before the guard ends, for checks that need it.
    void restore() {
        if (!m_switched)
            return;
        m_switched = false;
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot switch back to root: %s", std::strerror(errno));
    }

    bool ok() const { return m_ok; }
    const char* why() const { return m_why.constData(); }

private:
    void fail(const char* what) {
        m_why = QByteArray("running as root and cannot switch to an unprivileged user (") + what +
                ": " + std::strerror(errno) + "), so permissions would not bind";
    }

    bool chownOne(const QString& path) {
        if (::lchown(QFile::encodeName(path).constData(), kUid, kGid) == 0)
            return true;
        fail(QFile::encodeName(QStringLiteral("lchown ") + path).constData());
        return false;
    }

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

    QByteArray m_why;
    bool m_ok = false;
    bool m_switched = false;
};
