/*
 * Finds a loopback port with no listener by binding port 0, reading the chosen port, then closing.
 */
#include "support/TestNet.h"

#include <QTcpServer>

int TestNet::closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port on 127.0.0.1");
    const int port = server.serverPort();
    server.close();
    return port;
}
