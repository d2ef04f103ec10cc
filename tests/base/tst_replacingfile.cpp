// Replacing a file in place, when its folder lets us make no temporary file beside it: the
// content is copied over the old file's own bytes, and a failure on the way leaves the old
// file as it was.

#include "platform/base/Errors.h"
#include "platform/base/ReplacingFile.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

using vt_test::inodeOf;
using vt_test::TempDirOverride;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Bytes that show where each came from.
QByteArray pattern(qsizetype size, char first) {
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(first + i % 23);
    return b;
}

} // namespace

class TestReplacingFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inPlace_data();
    void inPlace();

private:
    QTemporaryDir m_dir;
};

void TestReplacingFile::inPlace_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit");       // file size limit during commit(); 0 none
    QTest::addColumn<bool>("fromMemory"); // through Write() rather than a temporary file
    QTest::newRow("grows") << 1000 << 300000 << 0 << false;
    QTest::newRow("shrinks") << 300000 << 1000 << 0 << false;
    QTest::newRow("same size") << 5000 << 5000 << 0 << false;
    QTest::newRow("empty") << 5000 << 0 << 0 << false;
    // The disk fills up while the new content goes in: the old file comes back whole.
    QTest::newRow("fails growing") << 1000 << 300000 << 64 * 1024 << false;
    QTest::newRow("fails growing from a larger start") << 100000 << 300000 << 128 * 1024 << false;
    QTest::newRow("from memory, grows") << 1000 << 300000 << 0 << true;
    QTest::newRow("from memory, shrinks") << 300000 << 1000 << 0 << true;
    QTest::newRow("from memory, fails growing") << 1000 << 300000 << 64 * 1024 << true;
}

void TestReplacingFile::inPlace() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(int, limit);
    QFETCH(bool, fromMemory);
    QDir base(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(base.mkpath(QStringLiteral("folder")));
    QVERIFY(base.mkpath(QStringLiteral("tmp")));
    const QString folder = base.filePath(QStringLiteral("folder"));
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    const QString file = base.filePath(QStringLiteral("folder/data.bin"));
    const QByteArray old = pattern(oldSize, 'a');
    const QByteArray fresh = pattern(newSize, 'A');
    QVERIFY(writeAll(file, old));
    const ino_t inode = inodeOf(file);

    QString error;
    bool inPlace = false;
    {
        const TempDirOverride tempDir(tmp);
        vt_test::Unprivileged nobody({m_dir.path(), base.path(), folder, tmp, file});
        if (!nobody.Active())
            QSKIP(qPrintable(nobody.Why()));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        try {
            if (fromMemory) {
                // Nothing to stage: the bytes go straight into the old file. The temporary
                // folder is closed to show that none is made there.
                QVERIFY(::chmod(QFile::encodeName(tmp).constData(), 0555) == 0);
                std::optional<vt_test::FileSizeLimit> sizeLimit;
                if (limit)
                    sizeLimit.emplace(limit);
                ReplacingFile::Write(file, fresh);
            } else {
                ReplacingFile target(file);
                inPlace = target.writesInPlace();
                QVERIFY(writeAll(target.tempName(), fresh));
                std::optional<vt_test::FileSizeLimit> sizeLimit;
                if (limit)
                    sizeLimit.emplace(limit);
                target.commit();
            }
        } catch (const EWriteError& e) {
            error = e.message();
        }
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(tmp).constData(), 0755) == 0);
    }

    // Write() says nothing of how it went, but the file keeps its inode only when written in place.
    if (!fromMemory)
        QVERIFY(inPlace);
    QCOMPARE(inodeOf(file), inode);
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{});
    if (limit) {
        QCOMPARE(error, QStringLiteral("Unable to write to %1. %2")
                            .arg(file, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QVERIFY(readAll(file) == old);
    } else {
        QCOMPARE(error, QString());
        QVERIFY(readAll(file) == fresh);
    }
}

QTEST_GUILESS_MAIN(TestReplacingFile)
#include "tst_replacingfile.moc"
