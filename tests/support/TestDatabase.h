#pragma once

#include <QString>
#include <QTemporaryDir>

class Connection;

// A fresh member database for one test: a local file in a temporary folder, or,
// when ORVIA_TEST_SERVER names a Firebird server (host or host/port), the same
// file reached through that server.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    // Creates the file and runs the member schema; `demoMembers` > 0 also fills it with demo data.
    void create(int demoMembers = 0);

    QString location() const { return m_location; }
    QString filePath() const { return m_file; }
    bool viaServer() const { return !m_server.isEmpty(); }
    static QString serverFromEnvironment();

    // Runs statements straight on the file through a connection of its own.
    void exec(const QStringList &statements);
    QVariant scalar(const QString &sql);

    QTemporaryDir dir;

private:
    QString m_server;
    QString m_file;
    QString m_location;
};
