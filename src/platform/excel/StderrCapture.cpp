/*
 * Redirects descriptor 2 into an anonymous memory file for the life of the object. finish()
 * restores it, reads back what was caught, filters it line by line and writes the non-library
 * lines to the real standard error. If setup fails, both descriptors stay at -1 and finish() does
 * nothing.
 */
#include "platform/excel/StderrCapture.h"

#include <QByteArray>
#include <QList>

#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool isLibraryLine(const QByteArray& line) {
    return line.startsWith("[ERROR]") || line.startsWith("[WARNING]");
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // Stops on an error or a zero-byte write; whatever is left is dropped.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

StderrCapture::StderrCapture() {
    m_sink = ::memfd_create("vantreel-stderr", MFD_CLOEXEC);
    if (m_sink < 0)
        return;
    // Text already buffered goes to the real standard error, not into the memory file.
    std::fflush(stderr);
    // The saved copy gets a descriptor of 3 or above and is closed on exec.
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_saved < 0 || ::dup2(m_sink, STDERR_FILENO) < 0) {
        // Without a capture the library's lines reach the terminal, nothing worse.
        if (m_saved >= 0)
            ::close(m_saved);
        ::close(m_sink);
        m_saved = m_sink = -1;
    }
}

StderrCapture::~StderrCapture() {
    finish();
}

QString StderrCapture::finish() {
    if (m_sink < 0)
        return {};
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);

    QByteArray caught;
    // Reading starts at offset 0 because the writes left the offset at the end.
    if (::lseek(m_sink, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_sink, buffer, sizeof buffer)) > 0)
            caught.append(buffer, n);
    }
    ::close(m_sink);
    m_sink = m_saved = -1;

    QByteArray passOn;
    QString reason;
    static const QByteArray marker("System error = ");
    for (const QByteArray& line : caught.split('\n')) {
        // Lines without the library's prefix are passed on and empty ones dropped, so "a\n\nb"
        // comes back as "a\nb\n".
        if (!isLibraryLine(line)) {
            if (!line.isEmpty())
                passOn += line + '\n';
            continue;
        }
        const qsizetype at = line.indexOf(marker);
        // A later marker line overwrites an earlier reason, so the last one wins.
        if (at >= 0)
            reason = QString::fromLocal8Bit(line.mid(at + marker.size())).trimmed();
    }
    writeAll(STDERR_FILENO, passOn);
    return reason;
}
