// Builds the databases Orvia Nova works on:
//   orvia-makedb comuni <comuni.csv> <COMUNI.FDB>
//   orvia-makedb demo <ORVIADEMO.FDB> [--members N] [--schools N] [--classes N] [--seed S] [--comuni CSV]
//   orvia-makedb upgrade <ORVIADEMO.FDB>   adds the indexes of the current schema that the file lacks
// The file is written under a temporary name and renamed at the end, so an
// interrupted run never leaves a half-filled database behind.

#include "app/AppConfig.h"
#include "app/OrviaError.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/DemoData.h"
#include "data/MunicipalityCsv.h"
#include "data/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

namespace {

// Command-line builder for the program's Firebird files. run picks a mode: upgrade opens an
// existing file and adds the schema's missing indexes in place. comuni and demo read the
// municipality CSV, create a fresh file under a temporary name, run the matching schema script,
// fill it, and only then rename it over the target. main turns an OrviaError into exit code 1, and
// a bad command line gives code 2.
QString option(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    return (i >= 0 && i + 1 < args.size()) ? args.at(i + 1) : fallback;
}

// All rows go in one transaction through a single prepared statement, rebound for each
// municipality. Empty optional fields are bound as a typed null QString, so they are stored as
// NULL rather than as empty text. The code is passed to exec as a label for that row.
void fillMunicipalities(Connection &c, const QVector<Municipality> &list)
{
    c.startTransaction();
    QSqlQuery q = c.prepare(QStringLiteral("INSERT INTO COM (COMUNE, CODCOM, PROV, CAP, PRETEL, NAZIONE) VALUES (?, ?, ?, ?, ?, ?)"));
    auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
    for (const Municipality &m : list) {
        q.bindValue(0, m.name);
        q.bindValue(1, m.code);
        q.bindValue(2, orNull(m.province));
        q.bindValue(3, orNull(m.cap));
        q.bindValue(4, orNull(m.pretel));
        q.bindValue(5, orNull(m.nation));
        Connection::exec(q, QStringLiteral("COM ") + m.code);
    }
    c.commit();
}

// An existing database is changed where it lies: adding an index loses nothing if it stops halfway.
int upgrade(const QString &target, const QString &user, const QString &password)
{
    Connection c(QStringLiteral("makedb"));
    c.setParams(target, user, password);
    c.connect();
    // Returns the names of the indexes it created; an empty list means none were missing.
    const QStringList added = SchemaUpgrade::addMissingIndexes(c, QStringLiteral(ORVIA_DB_DIR "/member_schema.sql"));
    c.disconnect();
    QTextStream out(stdout);
    if (added.isEmpty())
        out << "orvia-makedb: " << target << " has every index already\n";
    for (const QString &index : added)
        out << "orvia-makedb: " << target << ": added index " << index << '\n';
    return 0;
}

int run(const QStringList &args)
{
    const QString mode = args.value(0);
    const QString user = AppConfig::dbUser();
    const QString password = AppConfig::dbPassword();
    // Needs exactly one file argument; "upgrade a b" falls through to the usage text.
    if (mode == QLatin1String("upgrade") && args.size() == 2)
        return upgrade(args.at(1), user, password);
    QString target;
    QString csv;
    if (mode == QLatin1String("comuni") && args.size() >= 3) {
        csv = args.at(1);
        target = args.at(2);
    } else if (mode == QLatin1String("demo") && args.size() >= 2) {
        target = args.at(1);
        // Without --comuni the CSV path compiled into the tool is used.
        csv = option(args, QStringLiteral("--comuni"), QStringLiteral(ORVIA_COMUNI_CSV));
    } else {
        std::fputs("usage: orvia-makedb comuni <comuni.csv> <out.fdb>\n"
                   "       orvia-makedb demo <out.fdb> [--members N] [--schools N] [--classes N] [--seed S] [--comuni CSV]\n"
                   "       orvia-makedb upgrade <file.fdb>\n",
                   stderr);
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    // Read in both modes, because demo members are also placed in these municipalities.
    const QVector<Municipality> municipalities = MunicipalityCsv::read(csv);
    const QString temporary = target + QStringLiteral(".tmp");
    // Clears a leftover temporary file from an interrupted run, for example ORVIADEMO.FDB.tmp, so
    // create starts from nothing.
    QFile::remove(temporary);
    DatabaseFile::create(temporary, user, password);
    {
        Connection c(QStringLiteral("makedb"));
        c.setParams(temporary, user, password);
        c.connect();
        if (mode == QLatin1String("comuni")) {
            DatabaseFile::runScript(c, QStringLiteral(ORVIA_DB_DIR "/comuni_schema.sql"));
            fillMunicipalities(c, municipalities);
        } else {
            DatabaseFile::runScript(c, QStringLiteral(ORVIA_DB_DIR "/member_schema.sql"));
            DemoOptions o;
            // A missing flag, or a flag with no value after it, keeps DemoOptions' default. A
            // non-numeric value such as "--members abc" converts to 0.
            o.members = option(args, QStringLiteral("--members"), QString::number(o.members)).toInt();
            o.schools = option(args, QStringLiteral("--schools"), QString::number(o.schools)).toInt();
            o.classes = option(args, QStringLiteral("--classes"), QString::number(o.classes)).toInt();
            o.seed = option(args, QStringLiteral("--seed"), QString::number(o.seed)).toUInt();
            DemoData::populate(c, municipalities, o);
        }
        // The connection is closed and destroyed at the end of this block, before the file is
        // removed and renamed.
        c.disconnect();
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        throw OrviaError(QStringLiteral("Impossibile rinominare %1 in %2").arg(temporary, target));
    // The elapsed milliseconds become seconds, so 2500 ms prints as 2.5 s.
    QTextStream(stdout) << "orvia-makedb: " << target << " ready in " << timer.elapsed() / 1000.0 << " s\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // mid(1) drops the program's own path, so the mode is args[0] inside run.
        return run(app.arguments().mid(1));
    } catch (const OrviaError &e) {
        QTextStream(stderr) << "orvia-makedb: " << e.message() << '\n';
        return 1;
    }
}
