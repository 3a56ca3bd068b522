/*
 * Keeps the program's locations and network targets in file-scope variables. initialise fills them
 * from command-line options first and environment variables second, and the setters can override
 * them later. The getters work out defaults when asked: the program folder from the executable's
 * directory, the member database under Orvia_Data, and the login probe only when the database is
 * remote. Only dbPassword reads the environment on every call, so initialise must run before the
 * other getters are relied on.
 */
#include "app/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

const QString AppConfig::kDefaultDbPassword = QStringLiteral("206rtk913");
// A public web server: if the office cannot reach it, it cannot reach a remote database either.
const QString AppConfig::kDefaultProbe = QStringLiteral("www.google.com:80");

// The maker's real address is set where the program is installed; this one reaches nobody.
const QString AppConfig::kDefaultWebSite = QStringLiteral("https://www.marbelton.example");
const QString AppConfig::kGuidePath = QStringLiteral("/docs/GuidaOrviaNovaDemo.pdf");

namespace {
// Empty means not computed yet; programFolder fills it on first use.
QString g_programFolder;
QString g_webProbe;
// The Set flags tell "set to empty" (skip the check) apart from "never set" (use the default
// probe).
bool g_webProbeSet = false;
QString g_webSite;
QString g_memberDatabase;
QString g_probe;
bool g_probeSet = false;

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Accepts both "--name value" and "--name=value", and the first match wins. A trailing "--name"
// with no value is passed over and the search goes on; no match gives an empty string.
QString optionValue(const QStringList &args, const QString &name)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == name && i + 1 < args.size())
            return args.at(i + 1);
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    }
    return {};
}
} // namespace

void AppConfig::initialise(const QStringList &arguments)
{
    const auto env = QProcessEnvironment::systemEnvironment();
    // The command line wins, but an empty value, as from "--database=", falls through to the
    // environment.
    g_memberDatabase = optionValue(arguments, QStringLiteral("--database"));
    if (g_memberDatabase.isEmpty())
        g_memberDatabase = env.value(QStringLiteral("ORVIA_DATABASE"));
    QString probe = optionValue(arguments, QStringLiteral("--probe"));
    if (probe.isEmpty() && env.contains(QStringLiteral("ORVIA_PROBE")))
        probe = env.value(QStringLiteral("ORVIA_PROBE"));
    // The presence of ORVIA_PROBE counts even when it is empty, so an empty variable turns the
    // check off. An empty "--probe=" with no variable leaves the default.
    if (!probe.isEmpty() || env.contains(QStringLiteral("ORVIA_PROBE"))) {
        g_probe = probe;
        g_probeSet = true;
    }
    QString webProbe = optionValue(arguments, QStringLiteral("--web-probe"));
    if (webProbe.isEmpty() && env.contains(QStringLiteral("ORVIA_WEB_PROBE")))
        webProbe = env.value(QStringLiteral("ORVIA_WEB_PROBE"));
    if (!webProbe.isEmpty() || env.contains(QStringLiteral("ORVIA_WEB_PROBE"))) {
        g_webProbe = webProbe;
        g_webProbeSet = true;
    }
    g_webSite = optionValue(arguments, QStringLiteral("--web-site"));
    if (g_webSite.isEmpty())
        g_webSite = env.value(QStringLiteral("ORVIA_WEB_SITE"));
}

QString AppConfig::programFolder()
{
    if (g_programFolder.isEmpty())
        g_programFolder = withSeparator(QCoreApplication::applicationDirPath());
    return g_programFolder;
}

void AppConfig::setProgramFolder(const QString &folder)
{
    g_programFolder = withSeparator(folder);
}

QString AppConfig::memberDatabase()
{
    if (!g_memberDatabase.isEmpty())
        return g_memberDatabase;
    return programFolder() + QStringLiteral("Orvia_Data/ORVIADEMO.FDB");
}

void AppConfig::setMemberDatabase(const QString &location)
{
    g_memberDatabase = location;
}

// Examples: "C:\x" has its colon at 1, so it is local; "srv:/db" has host "srv" with no slash, so
// it is remote; "srv/3050:/db" has a numeric port, so it is remote; "/x:y" gives host "/x" with
// its slash at 0, so it is local.
bool AppConfig::isRemoteLocation(const QString &location)
{
    const int colon = location.indexOf(QLatin1Char(':'));
    // "C:\..." is a local Windows path, "/x:y" a local file with a colon in its name.
    if (colon <= 1)
        return false;
    // "host:/path" or "host/port:/path".
    const QString host = location.left(colon);
    const int slash = host.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    bool portIsNumber = false;
    host.mid(slash + 1).toUInt(&portIsNumber);
    return slash > 0 && portIsNumber;
}

bool AppConfig::memberDatabaseIsRemote()
{
    return isRemoteLocation(memberDatabase());
}

QString AppConfig::municipalityDatabase()
{
    return programFolder() + QStringLiteral("Orvia_Data/COMUNI.FDB");
}

QString AppConfig::dbUser()
{
    return QStringLiteral("SYSDBA");
}

QString AppConfig::dbPassword()
{
    // An empty or unset variable keeps the built-in password.
    const QString env = qEnvironmentVariable("ORVIA_DB_PASSWORD");
    return env.isEmpty() ? kDefaultDbPassword : env;
}

QString AppConfig::probeTarget()
{
    // An explicit target, even an empty one, takes precedence over the remote-or-local choice.
    if (g_probeSet)
        return g_probe;
    // An office working on its own local file must be able to log in off line.
    return memberDatabaseIsRemote() ? kDefaultProbe : QString();
}

void AppConfig::setProbeTarget(const QString &target)
{
    g_probe = target;
    g_probeSet = true;
}

QString AppConfig::webProbeTarget()
{
    return g_webProbeSet ? g_webProbe : kDefaultProbe;
}

void AppConfig::setWebProbeTarget(const QString &target)
{
    g_webProbe = target;
    g_webProbeSet = true;
}

QString AppConfig::webSite()
{
    QString site = g_webSite.isEmpty() ? kDefaultWebSite : g_webSite;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString AppConfig::guideUrl()
{
    return webSite() + kGuidePath;
}

QString AppConfig::homePageUrl()
{
    return webSite() + QLatin1Char('/');
}
