// What every writer shares: a file that cannot be written raises EWriteError and leaves
// nothing half-written behind, and progress is reported while a long export runs.

#include "platform/base/Errors.h"
#include "platform/writers/GridRTFIO.h"
#include "platform/writers/GridWriters.h"
#include "support_writers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

enum Writer { Csv, Ascii, Fixed, Html, Xml, Rtf };

void run(Writer w, const StringGrid& grid, const QString& path, bool append,
         const WriterProgress& progress = {}) {
    switch (w) {
    case Csv:
        SaveToCSV(grid, path, append, progress);
        break;
    case Ascii:
        SaveToASCII(grid, path, append, progress);
        break;
    case Fixed:
        SaveToFixed(grid, path, {0, 10, 20}, progress);
        break;
    case Html:
        SaveToHTML(grid, path, append, progress);
        break;
    case Xml:
        SaveToXML(grid, path, QStringLiteral("L"), QStringLiteral("R"),
                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, false, progress);
        break;
    case Rtf: {
        TAdvGridRTFIO rtf;
        rtf.AdvStringGrid = &grid;
        rtf.GridStartRow = 0; // as the export dialog sets it
        rtf.GridStartCol = 0;
        rtf.ExportOverwrite = omAlways;
        rtf.ExportRTF(path, progress);
        break;
    }
    }
}

void addWriters(bool appendingOnly = false) {
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("append");
    if (!appendingOnly) {
        QTest::newRow("CSV") << int(Csv) << false;
        QTest::newRow("ASCII") << int(Ascii) << false;
        QTest::newRow("Fixed") << int(Fixed) << false;
        QTest::newRow("HTML") << int(Html) << false;
        QTest::newRow("XML") << int(Xml) << false;
        QTest::newRow("RTF") << int(Rtf) << false;
    }
    QTest::newRow("CSV append") << int(Csv) << true;
    QTest::newRow("ASCII append") << int(Ascii) << true;
    QTest::newRow("HTML append") << int(Html) << true;
}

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
    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unwritablePath_data() { addWriters(); }
    void unwritablePath();
    void failurePartWayLeavesTheOldFile_data() { addWriters(); }
    void failurePartWayLeavesTheOldFile();
    void progressWhileWriting_data() { addWriters(); }
    void progressWhileWriting();

private:
    QTemporaryDir m_dir;
};

void TestWriteFailures::unwritablePath() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(3, 3);
    // A path below a plain file cannot be created, whoever runs the test.
    const QString plain = m_dir.filePath(QStringLiteral("plain"));
    wt::WriteAll(plain, "x");
    for (const QString& path : {plain + QStringLiteral("/out.file"), QString(), m_dir.path()}) {
        try {
            run(Writer(writer), *grid, path, append);
            QFAIL(qPrintable("no error for " + path));
        } catch (const EWriteError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Unable to write to ") + path),
                     qPrintable(e.message()));
        }
    }
    QCOMPARE(wt::ReadAll(plain), QByteArray("x"));
}

void TestWriteFailures::failurePartWayLeavesTheOldFile() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(20000, 3);
    QDir dir(m_dir.filePath(QStringLiteral("partway")));
    dir.removeRecursively();
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    const QString path = dir.filePath(QStringLiteral("old.out"));
    const QByteArray old = "<html><body>old content</body></html>\r\n";
    wt::WriteAll(path, old);

    bool raised = false;
    {
        FileSizeLimit limit(64 * 1024);
        if (!limit.Active())
            QSKIP("cannot limit the file size");
        try {
            run(Writer(writer), *grid, path, append);
        } catch (const EWriteError& e) {
            raised = e.message().startsWith(QStringLiteral("Unable to write to ") + path);
        }
    }
    QVERIFY(raised);
    QCOMPARE(wt::ReadAll(path), old);
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"old.out"});
}

void TestWriteFailures::progressWhileWriting() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(25000, 3);
    const QString path = m_dir.filePath(QStringLiteral("progress.out"));
    QFile::remove(path);
    QList<QPair<int, int>> calls;
    run(Writer(writer), *grid, path, append, [&](int done, int total) {
        calls.append({done, total});
    });

    const int total = 25001; // the title row and the data rows
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls.first(), qMakePair(10000, total));
    QCOMPARE(calls[1], qMakePair(20000, total));
    QCOMPARE(calls.last(), qMakePair(total, total));
}

QTEST_GUILESS_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
