#pragma once
// The address of the usage request: one page view on the maker's analytics server (the Matomo
// tracking API), recording this program under the programs host. Qt::Core only.

#include <QString>

// siteBase: scheme and host of the analytics server, e.g. "https://vantreel.example".
// exeFileName is appended exactly as it stands, reserved characters and all: the server has
// always been sent the name that way, and the download sends only blanks and the like encoded.
QString UsageHitUrl(const QString& siteBase, const QString& programsHost,
                    const QString& exeFileName);

// "https://" and the maker's web host compiled in.
QString DefaultUsageSiteBase();
