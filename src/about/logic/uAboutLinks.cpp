#include "about/logic/uAboutLinks.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace {

QString& downloadBaseOverride() {
    static QString base;
    return base;
}

} // namespace

QString WebHost() {
    return QStringLiteral(VANTREEL_WEB_HOST);
}

QString DownloadBase() {
    if (!downloadBaseOverride().isEmpty())
        return downloadBaseOverride();
    // A test that forgot its override meets a closed loopback port, never the maker's server.
    if (QStandardPaths::isTestModeEnabled())
        return QStringLiteral("http://127.0.0.1:1/files/");
    return QStringLiteral("https://") + WebHost() + QStringLiteral("/files/");
}

void SetDownloadBaseOverride(const QString& base) {
    downloadBaseOverride() = base;
}

QString DownloadUrl(const QString& fileName) {
    return DownloadBase() + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

QString WebLinkAddress(int tag) {
    switch (tag) {
    case 1:
        return QStringLiteral("https://") + WebHost() + QStringLiteral("/wiki/doku.php");
    case 2:
        return QStringLiteral("https://") + QStringLiteral(VANTREEL_PAYMENT_HOST) +
               QStringLiteral("/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=") +
               QStringLiteral(VANTREEL_DONATE_BUTTON_ID);
    case 3:
        return QStringLiteral("https://") + WebHost() +
               QStringLiteral("/wiki/doku.php?id=start:utils:eula");
    default:
        return QString();
    }
}

QString OSVersionDescription(const QString& productName, const QString& kernelVersion,
                             bool is64Bit) {
    // The leading numbers of the kernel version; whatever follows them ("-18-amd64") is the
    // distribution's own.
    int numbers[3] = {0, 0, 0};
    static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = leading.match(kernelVersion);
    for (int i = 0; i < 3 && m.hasMatch(); ++i)
        numbers[i] = m.captured(i + 1).toInt();
    // One pass, so that a "%1" inside the product name stays as it is.
    return QStringLiteral("%1 (Version %2.%3, Build %4, %5)")
        .arg(productName, QString::number(numbers[0]), QString::number(numbers[1]),
             QString::number(numbers[2]),
             is64Bit ? QStringLiteral("64-bit Edition") : QStringLiteral("32-bit Edition"));
}

QString CurrentOSVersionDescription() {
    const bool is64 = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
    return OSVersionDescription(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), is64);
}

QString CompilerDescription() {
    // Major and minor version only: the about box has little room on that line.
#if defined(__clang__)
    const QString compiler =
        QStringLiteral("Clang %1.%2").arg(__clang_major__).arg(__clang_minor__);
#elif defined(__GNUC__)
    const QString compiler = QStringLiteral("GCC %1.%2").arg(__GNUC__).arg(__GNUC_MINOR__);
#else
    const QString compiler = QStringLiteral("C++");
#endif
    return compiler + QStringLiteral(", Qt ") + QStringLiteral(QT_VERSION_STR);
}
