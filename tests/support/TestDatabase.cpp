/*
 * Builds a per-test member database inside the temporary folder `dir` and runs SQL on it. The
 * location is the bare file path, or `server:path` when ORVIA_TEST_SERVER is set. Each helper
 * opens its own short-lived `Connection` with the application's configured user and password and
 * disconnects before returning. `create()` makes the file that `exec()` and `scalar()` then open.
 */
#include "support/TestDatabase.h"

#include "app/AppConfig.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/DemoData.h"
#include "data/MunicipalityCsv.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

TestDatabase::TestDatabase()
{
    // Read first, because the location built below depends on whether a server is named.
    m_server = serverFromEnvironment();
    // The server runs as another process: let it into the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    m_file = dir.filePath(QStringLiteral("TEST.FDB"));
    // With the server set to "dbhost" and the folder "/tmp/abc", the location is
    // "dbhost:/tmp/abc/TEST.FDB"; without a server it is just the path.
    m_location = m_server.isEmpty() ? m_file : m_server + QLatin1Char(':') + m_file;
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::serverFromEnvironment()
{
    return qEnvironmentVariable("ORVIA_TEST_SERVER");
}

void TestDatabase::create(int demoMembers)
{
    // The file is created before anything connects; the schema script then runs through a separate
    // connection.
    DatabaseFile::create(m_location, AppConfig::dbUser(), AppConfig::dbPassword());
    Connection c(QStringLiteral("setup"));
    c.setParams(m_location, AppConfig::dbUser(), AppConfig::dbPassword());
    c.connect();
    DatabaseFile::runScript(c, QStringLiteral(ORVIA_SOURCE_DIR "/db/member_schema.sql"));
    // Demo data is only added for a positive count; the school and class counts stay fixed at 20
    // and 30 whatever the member count.
    if (demoMembers > 0) {
        DemoOptions o;
        o.members = demoMembers;
        o.schools = 20;
        o.classes = 30;
        DemoData::populate(c, MunicipalityCsv::read(QStringLiteral(ORVIA_SOURCE_DIR "/db/comuni.csv")), o);
    }
    c.disconnect();
}

void TestDatabase::exec(const QStringList &statements)
{
    Connection c(QStringLiteral("exec"));
    c.setParams(m_location, AppConfig::dbUser(), AppConfig::dbPassword());
    c.connect();
    for (const QString &s : statements)
        c.execSql(s);
    c.disconnect();
}

QVariant TestDatabase::scalar(const QString &sql)
{
    Connection c(QStringLiteral("scalar"));
    c.setParams(m_location, AppConfig::dbUser(), AppConfig::dbPassword());
    c.connect();
    QVariant v;
    {
        // The query sits in its own block so it is destroyed before the connection is closed.
        QSqlQuery q(c.db());
        // Only the first column of the first row is returned; on a failed query or no rows the
        // result is an invalid QVariant and a warning is logged.
        if (q.exec(sql) && q.next())
            v = q.value(0);
        else
            qWarning("scalar failed: %s", qPrintable(q.lastError().text()));
    }
    c.disconnect();
    return v;
}
