#pragma once
// Fetching one URL into a file, and unique names in the user's temporary folder: the helpers
// that the update check, the new-version download and the usage request share.
//
// DownloadFile runs on libcurl and blocks the calling thread for the whole transfer (at most
// the overall time-out). Only https is fetched, so nothing goes out in clear; plain http is
// accepted for a loopback host alone, which is what the tests serve from. The body is written
// to a partial file next to the destination, created new (never an existing file, never
// through a link), and renamed into place only when it arrived whole, so a failed or cancelled
// transfer never leaves a file that looks complete and never touches an older file of that
// name. Qt::Core and libcurl only.

#include <QFileDevice>
#include <QString>
#include <QUrl>

#include <functional>

// true only when the whole body arrived with HTTP 2xx and was written to destination; never
// throws and never shows anything. A destination that holds a NUL is refused.
bool DownloadFile(const QString& url, const QString& destination);

struct DownloadControl {
    int connectTimeoutMs = 10000; // connect time-out
    int totalTimeoutMs = 60000;   // overall time-out (0 = none)
    // A body longer than this many bytes ends the transfer as a failure, for answers the
    // program has no use for beyond a known size (-1 = no limit).
    qint64 maxBytes = -1;
    // Called now and then on the calling thread with bytes received and total (-1 when
    // unknown); return false to cancel the transfer (then DownloadFile returns false, no file
    // left behind).
    std::function<bool(qint64 received, qint64 total)> onProgress;
};
bool DownloadFile(const QString& url, const QString& destination, const DownloadControl& control);

// The same transfer into a file that the caller has created and holds open for writing (a
// QTemporaryFile, for an answer read once and deleted), so that the body goes into that very
// file and never into whatever its name may lead to later. The file is emptied first and left
// positioned at its start; after a failure what it holds is of no use.
bool DownloadIntoFile(const QString& url, QFileDevice& file, const DownloadControl& control);

// Whether a redirect from `from` may be followed to `to`: the target must be a URL that may be
// fetched at all, and a host elsewhere may not lead to this machine's loopback.
bool IsAllowedRedirect(const QUrl& from, const QUrl& to);

// A unique file name in the user's temporary folder (QDir::tempPath(), so $TMPDIR): at most the
// first three characters of prefix, a hexadecimal number and ".tmp". The file is created
// exclusively so that no one else can take the name, then deleted again unless keep is true
// (an empty file then belongs to the caller). The empty text when no name can be made.
QString MakeTempFileName(const QString& prefix, bool keep);

// A unique temporary name ending in extension (given with its dot, ".tmp"); no file of that
// name is created. The empty text when no temporary name can be made: callers then do nothing,
// rather than write to a bare ".tmp" in the working folder.
QString MakeTempFileNameWithExt(const QString& extension);

// Replaces the extension of fileName: from the last "." after the last folder separator ("/",
// "\" or ":") to the end; a name without such a dot gets extension appended, so a dot in a
// folder's name is never taken for an extension.
QString ChangeFileExt(const QString& fileName, const QString& extension);
