#pragma once

#include <QString>

// One TCP connection attempt, closed at once: how the program tells whether a server can
// be reached before it relies on it.
class NetProbe
{
public:
    // `target` is "host:port" or "host" (port 80). False on any failure, a malformed
    // target included, or when nothing answers within `timeoutMs`.
    static bool reachable(const QString &target, int timeoutMs = 2000);
};
