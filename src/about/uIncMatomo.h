#pragma once
// The usage request: one page view sent to the maker's analytics server each time the main
// window is shown. It runs on a thread of its own, so a slow or unreachable server never holds
// up the window; every failure is silent and nothing of the answer is kept (at most its first
// 64 KiB go to a temporary file that is deleted; a longer answer ends the request). Requests still
// running when the program ends are stopped, never waited for to their time-out.

#include <QString>

// Starts one request and returns at once.
void SendUsageHit();

// Scheme and host of the analytics server, e.g. "http://127.0.0.1:8080" in tests; the empty
// text restores the default: the maker's web host over https, except under QStandardPaths'
// test mode, where a closed loopback port stands in so that no test ever reports a use.
void SetUsageSiteBase(const QString& base);
QString UsageSiteBase();

// Waits until the requests still running have ended by themselves.
void WaitForUsageHits();
// Stops the requests still running and waits for them; returns how many were stopped in the
// middle of their transfer.
int CancelUsageHits();
