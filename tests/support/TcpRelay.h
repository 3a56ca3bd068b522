#pragma once

#include <QThread>

class QTcpServer;

// A TCP relay from a free port of 127.0.0.1 to a port of the same machine. It runs on
// a thread of its own, so it keeps relaying while the test waits in a blocking database
// call. cut() drops every link and stops listening: to a client on the relay the server
// has gone away, while the server itself goes on serving everybody else.
class TcpRelay
{
public:
    explicit TcpRelay(quint16 targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    quint16 port() const { return m_port; }
    void cut();
    // Cuts from the relay's own thread after `ms` milliseconds, while the caller is still
    // waiting in a database call.
    void cutAfter(int ms);
    // Listens again on the same port: to its clients the server is back.
    void resume();

private:
    void drop(); // on the relay's thread

    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
};
