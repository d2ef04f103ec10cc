// What every writer shares: a file that cannot be written raises EWriteError naming the file and
// the system's reason (the same words as the Excel export) and leaves nothing half-written
// behind; a symbolic link stays a link; a writable file in a read-only folder is written in
// place; and progress is reported while a long export runs.

#include "platform/base/Errors.h"
#include "platform/writers/GridRTFIO.h"
#include "platform/writers/GridWriters.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"
#include "support_writers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>

#include <sys/stat.h>

namespace {

using vt_test::entriesOf;
using vt_test::inodeOf;
using vt_test::TempDirOverride;

// The six writers each test runs through; test data stores them as int, and the test functions
// cast them back with Writer(...).
enum Writer { Csv, Ascii, Fixed, Html, Xml, Rtf };

// Only CSV, ASCII and HTML pass append through; Fixed always uses the start positions 0, 10 and
// 20, while XML and RTF ignore append. The progress callback is forwarded to every writer and is
// empty unless the caller gives one.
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

// Adds the writer and append columns with six plain-write rows and three append rows, one append
// row for each writer that run lets append; appendingOnly keeps just the append rows.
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

// The exact message every writer must raise, made from the file name and the system's text for err
// in the local encoding, e.g. writeError(p, ENOENT) gives "Unable to write to p. " followed by
// that errno's strerror text.
QString writeError(const QString& file, int err) {
    return QStringLiteral("Unable to write to %1. %2")
        .arg(file, QString::fromLocal8Bit(std::strerror(err)));
}

// Runs a writer; returns its error message, empty when it succeeded.
QString tryRun(Writer w, const StringGrid& grid, const QString& path, bool append) {
    // Only EWriteError is caught, so any other exception escapes and fails the test, and a wrong
    // error type cannot pass as a matching message.
    try {
        run(w, grid, path, append);
    } catch (const EWriteError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unwritablePath_data() { addWriters(); }
    void unwritablePath();
    void failurePartWayLeavesTheOldFile_data();
    void failurePartWayLeavesTheOldFile();
    void symbolicLinks_data() { addWriters(); }
    void symbolicLinks();
    void permissions_data() { addWriters(); }
    void permissions();
    void progressWhileWriting_data() { addWriters(); }
    void progressWhileWriting();

private:
    // Shared by every test function and data row, so each test removes and remakes its own
    // subfolder before use.
    QTemporaryDir m_dir;
};

// Four unwritable paths, each tied to its errno: a missing parent folder, a path below a plain
// file, the folder itself, and an empty path, whose reason is not pinned down, so only the message
// prefix is checked.
void TestWriteFailures::unwritablePath() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(3, 3);
    // A path below a plain file cannot be created, whoever runs the test.
    const QString plain = m_dir.filePath(QStringLiteral("plain"));
    wt::WriteAll(plain, "x");
    // The same situations give the Excel export the same messages.
    const QString missing = m_dir.filePath(QStringLiteral("missing/out.file"));
    const QString below = plain + QStringLiteral("/out.file");
    QCOMPARE(tryRun(Writer(writer), *grid, missing, append), writeError(missing, ENOENT));
    QCOMPARE(tryRun(Writer(writer), *grid, below, append), writeError(below, ENOTDIR));
    QCOMPARE(tryRun(Writer(writer), *grid, m_dir.path(), append), writeError(m_dir.path(), EISDIR));
    QVERIFY(tryRun(Writer(writer), *grid, QString(), append)
                .startsWith(QStringLiteral("Unable to write to . ")));
    // Failing on a path below the plain file must not truncate or replace that file.
    QCOMPARE(wt::readAll(plain), QByteArray("x"));
}

// Each writer runs twice: once in a writable folder and once with the folder made read-only, so
// the writer cannot create a new file beside the old one.
void TestWriteFailures::failurePartWayLeavesTheOldFile_data() {
    QTest::addColumn<int>("writer");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("inPlace"); // the file is in a read-only folder
    for (bool inPlace : {false, true}) {
        const char* where = inPlace ? " in place" : "";
        QTest::addRow("CSV%s", where) << int(Csv) << false << inPlace;
        QTest::addRow("ASCII%s", where) << int(Ascii) << false << inPlace;
        QTest::addRow("Fixed%s", where) << int(Fixed) << false << inPlace;
        QTest::addRow("HTML%s", where) << int(Html) << false << inPlace;
        QTest::addRow("XML%s", where) << int(Xml) << false << inPlace;
        QTest::addRow("RTF%s", where) << int(Rtf) << false << inPlace;
        QTest::addRow("CSV append%s", where) << int(Csv) << true << inPlace;
        QTest::addRow("ASCII append%s", where) << int(Ascii) << true << inPlace;
        QTest::addRow("HTML append%s", where) << int(Html) << true << inPlace;
    }
}

// 20000 rows make more than the 64 KiB size limit allows, so each writer fails with EFBIG part way
// through its output.
void TestWriteFailures::failurePartWayLeavesTheOldFile() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    QFETCH(bool, inPlace);
    auto grid = wt::PlainGrid(20000, 3);
    QDir dir(m_dir.filePath(QStringLiteral("partway")));
    // Fresh folders for each data row, since m_dir outlives the rows and earlier leftovers would
    // spoil the file-count checks below.
    dir.removeRecursively();
    QVERIFY(dir.mkpath(QStringLiteral(".")));
    const QString tmp = m_dir.filePath(QStringLiteral("partway-tmp"));
    QDir(tmp).removeRecursively();
    QVERIFY(QDir().mkpath(tmp));
    const QString path = dir.filePath(QStringLiteral("old.out"));
    const QByteArray old = "<html><body>old content</body></html>\r\n";
    wt::WriteAll(path, old);

    QString error;
    {
        // Scoped to this block, together with the privilege drop and the size limit, so all of
        // them are undone before the checks run; tmp must still be empty at the end.
        const TempDirOverride tempDir(tmp);
        std::optional<vt_test::Unprivileged> nobody;
        if (inPlace) {
            // The paths that must stay usable after dropping privileges; when that cannot be done,
            // the row is skipped rather than failed.
            nobody.emplace(QStringList{m_dir.path(), dir.path(), tmp, path});
            if (!nobody->Active())
                QSKIP(qPrintable(nobody->Why()));
            // A read-only folder holding the file, which forces an in-place write.
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0555) == 0);
        }
        // Applies to files this process writes; when it cannot be set, EFBIG would never come and
        // the test would prove nothing.
        vt_test::FileSizeLimit limit(64 * 1024);
        if (!limit.Active())
            QSKIP("cannot limit the file size");
        error = tryRun(Writer(writer), *grid, path, append);
        // Restored before leaving the block so cleanup and later rows can change the folder.
        if (inPlace)
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    }
    // Afterwards the error names EFBIG, the old bytes are intact, no stray or hidden file sits
    // beside old.out, and no temporary file is left in tmp.
    QCOMPARE(error, writeError(path, EFBIG));
    QCOMPARE(wt::readAll(path), old);
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"old.out"});
    QCOMPARE(entriesOf(tmp), QStringList{});
}

// A symbolic link stays a link, relative or absolute, one link or a chain, and the file it
// points to gets the content; a link to nothing gets its file.
void TestWriteFailures::symbolicLinks() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(3, 3);
    // Each kind gets its own base folder with real/ for the target and links/ for the links.
    for (const char* kind : {"relative", "absolute", "chain", "dangling"}) {
        QDir base(m_dir.filePath(QStringLiteral("links-") + QLatin1String(kind)));
        base.removeRecursively();
        QVERIFY(base.mkpath(QStringLiteral("real")));
        QVERIFY(base.mkpath(QStringLiteral("links")));
        const QString target = base.filePath(QStringLiteral("real/out.txt"));
        const QString link = base.filePath(QStringLiteral("links/link.txt"));
        const QByteArray old = "old line\r\n";
        // For a dangling link no target exists, so the writer has to create real/out.txt through
        // the link.
        const bool dangling = QLatin1String(kind) == QLatin1String("dangling");
        if (!dangling)
            wt::WriteAll(target, old);
        QStringList linkNames{QStringLiteral("link.txt")};
        if (QLatin1String(kind) == QLatin1String("absolute")) {
            QVERIFY(QFile::link(target, link));
        } else if (QLatin1String(kind) == QLatin1String("chain")) {
            QVERIFY(QFile::link(target, base.filePath(QStringLiteral("links/middle.txt"))));
            // A chain: link.txt points relatively to middle.txt, which points by absolute path to
            // the target, so both names must survive in links/.
            QVERIFY(::symlink("middle.txt", QFile::encodeName(link).constData()) == 0);
            linkNames << QStringLiteral("middle.txt");
        } else {
            // Used for both the relative and the dangling kind.
            QVERIFY(::symlink("../real/out.txt", QFile::encodeName(link).constData()) == 0);
        }
        // Read before the write so the test can show that the writer kept the link and its target
        // text rather than replacing it with a file.
        const QString linkText = QFileInfo(link).symLinkTarget();

        QCOMPARE(tryRun(Writer(writer), *grid, link, append), QString());
        QVERIFY2(QFileInfo(link).isSymLink(), kind);
        QCOMPARE(QFileInfo(link).symLinkTarget(), linkText);
        const QByteArray written = wt::readAll(target);
        QVERIFY2(written.contains("r3c2"), kind);
        // Appending keeps the old content ahead of the new (HTML puts it into its document).
        if (append && !dangling && Writer(writer) != Html)
            QVERIFY2(written.startsWith(old), kind);
        // Sorted to match the listing of links/ exactly; any extra file there means the writer
        // made one beside the link.
        linkNames.sort();
        QCOMPARE(entriesOf(base.filePath(QStringLiteral("links"))), linkNames);
        QCOMPARE(entriesOf(base.filePath(QStringLiteral("real"))),
                 QStringList{QStringLiteral("out.txt")});
    }
}

// A read-only folder holding a writable file: the file is written in place (the same file,
// nothing else made in the folder). A new file there, or a read-only file in a writable folder,
// is refused with the system's reason, and the old file stays as it was.
void TestWriteFailures::permissions() {
    QFETCH(int, writer);
    QFETCH(bool, append);
    auto grid = wt::PlainGrid(3, 3);
    struct Case {
        const char* name;
        bool folderWritable, fileExists, fileWritable;
    };
    const Case cases[] = {
        {"read-only folder, writable file", false, true, true},
        {"read-only folder, new file", false, false, false},
        {"writable folder, read-only file", true, true, false},
    };
    // Each case rebuilds perm/ so the modes and files of the previous case don't carry over.
    for (const Case& c : cases) {
        QDir dir(m_dir.filePath(QStringLiteral("perm")));
        dir.removeRecursively();
        QVERIFY(dir.mkpath(QStringLiteral("folder")));
        QVERIFY(dir.mkpath(QStringLiteral("tmp")));
        const QString folder = dir.filePath(QStringLiteral("folder"));
        const QString tmp = dir.filePath(QStringLiteral("tmp"));
        const QString file = dir.filePath(QStringLiteral("folder/out.txt"));
        const QByteArray old = "old line\r\n";
        // The paths the unprivileged user must own; the file is added only when it exists.
        QStringList owned{m_dir.path(), dir.path(), folder, tmp};
        if (c.fileExists) {
            wt::WriteAll(file, old);
            owned << file;
        }
        // Taken before the write; an unchanged inode after it shows that the file was rewritten in
        // place, not swapped for a new one.
        const ino_t inode = inodeOf(file);
        QString error;
        {
            const TempDirOverride tempDir(tmp);
            vt_test::Unprivileged nobody(owned);
            if (!nobody.Active())
                QSKIP(qPrintable(nobody.Why()));
            if (c.fileExists)
                QVERIFY(::chmod(QFile::encodeName(file).constData(),
                                c.fileWritable ? 0644 : 0444) == 0);
            // The folder mode is set after the file mode, so a file can still be changed before
            // its folder becomes read-only.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(),
                            c.folderWritable ? 0755 : 0555) == 0);
            error = tryRun(Writer(writer), *grid, file, append);
            // Restored inside the block so the next case's removeRecursively can delete the
            // folder.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }
        QCOMPARE(entriesOf(folder),
                 c.fileExists ? QStringList{QStringLiteral("out.txt")} : QStringList{});
        QCOMPARE(entriesOf(tmp), QStringList{});
        // A read-only file, or a new file in a read-only folder, must be refused with EACCES and
        // leave any old content as it was.
        if (!c.fileWritable) {
            QCOMPARE(error, writeError(file, EACCES));
            if (c.fileExists)
                QCOMPARE(wt::readAll(file), old);
            continue;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(inodeOf(file), inode);
        const QByteArray written = wt::readAll(file);
        QVERIFY2(written.contains("r3c2"), c.name);
        // HTML puts appended content into its own document, so the old text need not come first.
        if (append && Writer(writer) != Html)
            QVERIFY2(written.startsWith(old), c.name);
    }
}

// 25000 data rows plus the title row make 25001. The expected calls at 10000 and 20000 and a final
// one at the total show that progress comes every 10000 rows and once at the end, three calls in
// all.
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
