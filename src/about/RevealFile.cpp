/*
 * Asks the desktop's file manager, through the D-Bus FileManager1 ShowItems call, to show a file
 * selected in its folder. It falls back to opening the folder with xdg-open when there is no
 * session bus or the call fails.
 */
#include "about/RevealFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

constexpr int kShowItemsTimeoutMs = 5000;

void openFolder(const QString& filePath) {
    QProcess::startDetached(QStringLiteral("xdg-open"),
                            {QFileInfo(filePath).absoluteDir().absolutePath()});
}

} // namespace

void RevealInFileManager(const QString& filePath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(filePath);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // ShowItems takes a list of file URIs and a startup-id string, which is left empty here.
    call << QStringList{uri} << QString();
    // Asynchronous, so that a slow or hanging file manager never freezes the about box.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs), qApp);
    // An error reply, including no answer within kShowItemsTimeoutMs, also falls back; the
    // watcher, parented to qApp, is deleted once handled.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp, [watcher, filePath] {
        if (watcher->isError())
            openFolder(filePath);
        watcher->deleteLater();
    });
}
