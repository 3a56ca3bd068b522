#pragma once

#include <QString>
#include <QStringList>

// Where the program's files and databases are. The database account and the
// locations are fixed in the program; a real deployment names its server with
// --database host:/path or ORVIA_DATABASE, and may replace the administrator
// password with ORVIA_DB_PASSWORD.
class AppConfig
{
public:
    // Reads the command line (without the program name) and the environment.
    static void initialise(const QStringList &arguments);

    // Folder of the running executable, with a trailing separator.
    static QString programFolder();
    static void setProgramFolder(const QString &folder); // tests

    // The member database: "host:/path" for a server, a plain path for the local file.
    static QString memberDatabase();
    static void setMemberDatabase(const QString &location);
    static bool memberDatabaseIsRemote();

    static QString municipalityDatabase(); // always the local file in Orvia_Data
    static QString dbUser();
    static QString dbPassword();

    // Target of the network check before login, "host:port"; empty: skip the check.
    static QString probeTarget();
    static void setProbeTarget(const QString &target);

    // Target of the on-line check before the guide opens, "host:port"; empty: take the
    // machine as on line. Set with --web-probe or ORVIA_WEB_PROBE.
    static QString webProbeTarget();
    static void setWebProbeTarget(const QString &target);
    // The maker's web site, where the guide and the home page are; --web-site or ORVIA_WEB_SITE.
    static QString webSite();
    static QString guideUrl();
    static QString homePageUrl();

    static const QString kDefaultDbPassword;
    static const QString kDefaultProbe;
    static const QString kDefaultWebSite;
    static const QString kGuidePath;

    // True when the text names a server ("host:/path" or "host/port:/path").
    static bool isRemoteLocation(const QString &location);
};
