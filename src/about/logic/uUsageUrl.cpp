/*
 * Builds the usage request's address: the analytics tracking path on siteBase, recording the
 * programs host and executable name as the page.
 */
#include "about/logic/uUsageUrl.h"

QString UsageHitUrl(const QString& siteBase, const QString& programsHost,
                    const QString& exeFileName) {
    return siteBase + QStringLiteral("/statistiques/piwik.php?idsite=15&rec=1&url=https%3A%2F%2F") +
           programsHost + QStringLiteral("%2F") + exeFileName;
}

QString DefaultUsageSiteBase() {
    return QStringLiteral("https://") + QStringLiteral(VANTREEL_WEB_HOST);
}
