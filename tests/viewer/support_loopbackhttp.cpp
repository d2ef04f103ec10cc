// The loopback HTTP server of the about tests, built into the main-window tests as well (for
// the usage request that the window sends when shown).
#include "../about/support_httpserver.cpp"
