#pragma once

#include <QByteArray>
#include <QString>

// One attachment to Firebird's service manager: on the server of a "host:/path" location,
// or the engine inside this process for a local file. Backup and restore run through it
// the way the engine's own backup tool drives them, so the same code serves both.
//
// Usage:
//     FbService svc(location, user, password);   // throws DbError
//     svc.start(spb);
//     QByteArray answer = svc.query(send, {char(isc_info_svc_to_eof)});
//
// Not shared between threads: each thread that backs up attaches its own.
class FbService
{
public:
    FbService(const QString &location, const QString &user, const QString &password);
    ~FbService();
    FbService(const FbService &) = delete;
    FbService &operator=(const FbService &) = delete;

    // Starts an action (the request buffer after its action byte is built by the caller).
    void start(const QByteArray &request);
    // One query: `send` items (may be empty) and the `receive` items asked for; returns the
    // answer buffer as the engine filled it. Throws DbError, also when the running action
    // failed and the engine says so through the query.
    QByteArray query(const QByteArray &send, const QByteArray &receive, int answerSize = 65000);

    // "host:/var/db/X.FDB" -> "host", a local path -> "".
    static QString hostOf(const QString &location);
    // "host:/var/db/X.FDB" -> "/var/db/X.FDB", a local path as it is.
    static QString pathOf(const QString &location);

    // Request-buffer pieces: a text argument (two-byte length) and a four-byte number.
    static void addText(QByteArray &buffer, char item, const QString &text);
    static void addNumber(QByteArray &buffer, char item, quint32 value);
    // A little-endian integer of `bytes` bytes at `at`.
    static qint64 readNumber(const QByteArray &buffer, int at, int bytes);

    // Removes a database: used for databases this program made itself and no longer needs.
    // Never throws; false when it could not.
    static bool dropDatabase(const QString &location, const QString &user, const QString &password);

private:
    unsigned int m_handle = 0;
};
