/*
 * Checks whether a TCP connection to a target opens in time.
 */
#include "app/NetProbe.h"

#include <QTcpSocket>

bool NetProbe::reachable(const QString &target, int timeoutMs)
{
    const int colon = target.lastIndexOf(QLatin1Char(':'));
    // The last colon splits off the port: db:3050 gives host db and port 3050; without a colon the
    // port is 80.
    const QString host = colon > 0 ? target.left(colon) : target;
    bool portOk = true;
    const int port = colon > 0 ? target.mid(colon + 1).toInt(&portOk) : 80;
    if (host.isEmpty() || !portOk || port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    const bool reached = socket.waitForConnected(timeoutMs);
    socket.abort();
    return reached;
}
