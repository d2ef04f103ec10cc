#pragma once
// The addresses the about box uses, all built from the maker's hosts compiled in (the CMake
// cache variables VANTREEL_WEB_HOST, VANTREEL_PAYMENT_HOST and VANTREEL_DONATE_BUTTON_ID).

#include <QString>

// The maker's web host, also the caption of the web-site link.
QString WebHost();

// "https://<web host>/files/": the folder of the update descriptor and of both packages. Under
// QStandardPaths' test mode, a closed loopback port unless a test sets its own base.
QString DownloadBase();
// Tests point the update check at a loopback server; an empty text restores the default.
void SetDownloadBaseOverride(const QString& base);
// The download base followed by a file name, percent-encoded as one path segment.
QString DownloadUrl(const QString& fileName);

// The three web links by their tag: 1 documentation, 2 donation page, 3 licence terms; the empty
// text for any other tag.
QString WebLinkAddress(int tag);

// "<product> (Version <major>.<minor>, Build <build>, <edition>)", the numbers taken from the
// kernel version text ("6.1.0-18-amd64" gives 6, 1 and 0).
QString OSVersionDescription(const QString& productName, const QString& kernelVersion,
                             bool is64Bit);
// The running system's description.
QString CurrentOSVersionDescription();
// The compiler and Qt versions of this build ("GCC 12.2, Qt 6.4.2").
QString CompilerDescription();
