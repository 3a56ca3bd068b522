/*
 * Relays TCP between a loopback listener on a free port and a fixed local target port, with the
 * server and all sockets living on `m_thread`. Every public call hands its work to that thread
 * through a blocking queued invocation, so it returns only once the work has run there. Each
 * accepted client socket is the parent of its upstream socket, which is how `drop()` later finds
 * both ends of every link. The destructor cuts all links, deletes the server on its own thread,
 * then stops and joins the thread.
 */
#include "support/TcpRelay.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TcpRelay::TcpRelay(quint16 targetPort)
{
    // The thread must be running before the first blocking invocation below, or the call would
    // wait for an event loop that never turns.
    m_thread.start();
    m_server = new QTcpServer;
    m_server->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_server,
        [this, targetPort] {
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, targetPort] {
                while (QTcpSocket *down = m_server->nextPendingConnection()) {
                    // Parented to the client socket, so deleting `down` also deletes `up`, and
                    // `drop()` finds it among `down`'s children.
                    auto *up = new QTcpSocket(down);
                    QObject::connect(down, &QTcpSocket::readyRead, up, [down, up] { up->write(down->readAll()); });
                    QObject::connect(up, &QTcpSocket::readyRead, down, [down, up] { down->write(up->readAll()); });
                    QObject::connect(up, &QTcpSocket::disconnected, down, [down] { down->disconnectFromHost(); });
                    // When the client goes, the upstream link is aborted and the client socket is
                    // deleted later, taking `up` with it.
                    QObject::connect(down, &QTcpSocket::disconnected, down, [down, up] {
                        up->abort();
                        down->deleteLater();
                    });
                    up->connectToHost(QHostAddress::LocalHost, targetPort);
                }
            });
            // Port 0 lets the system pick a free port; `m_port` is read here, before the
            // constructor's blocking call returns, so `port()` is valid straight after
            // construction.
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

TcpRelay::~TcpRelay()
{
    cut();
    // The server and its child sockets are deleted on the thread they live on.
    QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TcpRelay::cut()
{
    QMetaObject::invokeMethod(m_server, [this] { drop(); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::cutAfter(int ms)
{
    QMetaObject::invokeMethod(
        m_server, [this, ms] { QTimer::singleShot(ms, m_server, [this] { drop(); }); }, Qt::BlockingQueuedConnection);
}

void TcpRelay::resume()
{
    bool listening = false;
    // Capturing `listening` by reference is fine because the blocking invocation finishes before
    // this frame moves on.
    QMetaObject::invokeMethod(
        m_server, [this, &listening] { listening = m_server->listen(QHostAddress::LocalHost, m_port); },
        Qt::BlockingQueuedConnection);
    if (!listening)
        qWarning("the relay could not listen again on port %u", unsigned(m_port));
}

void TcpRelay::drop()
{
    // Closing stops new connections. Accepted sockets are the server's direct children; each one's
    // upstream child is aborted before the client socket itself.
    m_server->close();
    for (QTcpSocket *down : m_server->findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QTcpSocket *up : down->findChildren<QTcpSocket *>())
            up->abort();
        down->abort();
    }
}
