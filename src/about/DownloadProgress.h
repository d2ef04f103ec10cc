#pragma once
// Downloads one file while a progress dialog shows the bytes received and offers Cancel. The
// transfer runs on a worker thread, so the windows keep painting and Cancel answers at once;
// the caller waits here until the transfer has ended. A cancelled or failed transfer leaves no
// file at the destination (the download helper writes to a ".part" name and renames it only
// when the whole body arrived).

#include <QString>

class QWidget;

enum class TDownloadOutcome { Done, Failed, Cancelled };

TDownloadOutcome DownloadWithProgress(QWidget* parent, const QString& url,
                                      const QString& destination);
