/*
 * Makes backup copies of the database through the engine's service interface, checks them, and
 * restores them into new databases. backup() counts rows, streams the copy into a .parziale file,
 * restores that into a scratch database, counts again and only then renames the file. restore()
 * streams a file into a database that must not exist yet. Each connection gets a unique name and
 * is removed once its handle is gone.
 */
#include "backup/DatabaseBackup.h"

#include "app/AppConfig.h"
#include "backup/FbService.h"
#include "data/DbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <ibase.h>

namespace {

// The engine hands out at most this much per answer; a bigger buffer only wastes memory.
constexpr int kAnswerSize = 32000;
// What one request may carry to the engine's reading side (two-byte length).
constexpr qint64 kChunk = 30000;

QString user()
{
    return AppConfig::dbUser();
}

QString password()
{
    return AppConfig::dbPassword();
}

void report(const DatabaseBackup::Progress &progress, const QString &step, qint64 done, qint64 total)
{
    if (progress)
        progress(step, done, total);
}

// Where a temporary database beside `location` may go: the same folder on the same
// server (the server writes there already), or the local temporary folder.
QString temporaryBeside(const QString &location)
{
    // Id128 gives 32 hex digits without braces; the first 12 make the name unique.
    const QString name = QStringLiteral("orvia-verifica-%1.fdb")
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QString host = FbService::hostOf(location);
    if (host.isEmpty())
        return QDir::temp().filePath(name);
    const QString path = FbService::pathOf(location);
    // The last slash of either kind ends the folder part; a path C:\dati\orvia.fdb gives cut 7 and
    // the folder C:\dati\, and with no slash only the bare name follows the host.
    const int cut = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return host + QLatin1Char(':') + path.left(cut + 1) + name;
}

qint64 databaseBytes(const QString &location)
{
    // A unique name keeps this connection apart from others; the braces end db before
    // removeDatabase, as Qt requires.
    const QString name = QStringLiteral("orvia-size-") + QUuid::createUuid().toString();
    qint64 bytes = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(location);
        db.setUserName(user());
        db.setPassword(password());
        if (db.open()) {
            QSqlQuery q(db);
            // Pages times page size approximates the file size; it stays 0 on any failure and
            // serves only as a progress total.
            if (q.exec(QStringLiteral("SELECT MON$PAGES * MON$PAGE_SIZE FROM MON$DATABASE")) && q.next())
                bytes = q.value(0).toLongLong();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return bytes;
}

bool databaseExists(const QString &location)
{
    // A remote location counts as existing only when a connection to it opens, so a refused login
    // also reads as missing.
    if (FbService::hostOf(location).isEmpty())
        return QFileInfo::exists(location);
    const QString name = QStringLiteral("orvia-exists-") + QUuid::createUuid().toString();
    bool exists = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(location);
        db.setUserName(user());
        db.setPassword(password());
        exists = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return exists;
}

// Local and remote never match. Local ones match by absolute path, or by canonical path when a
// exists, since that is empty for missing files; remote ones by host and cleaned path, ignoring
// case.
bool sameDatabase(const QString &a, const QString &b)
{
    const QString hostA = FbService::hostOf(a);
    const QString hostB = FbService::hostOf(b);
    if (hostA.isEmpty() != hostB.isEmpty())
        return false;
    if (hostA.isEmpty()) {
        const QString canonicalA = QFileInfo(a).canonicalFilePath();
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()
            || (!canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath());
    }
    return hostA.compare(hostB, Qt::CaseInsensitive) == 0
        && QDir::cleanPath(FbService::pathOf(a)).compare(QDir::cleanPath(FbService::pathOf(b)), Qt::CaseInsensitive) == 0;
}

// Backup stream of the database into `out`.
void streamBackup(const QString &location, QFile &out, const DatabaseBackup::Progress &progress)
{
    const qint64 estimate = databaseBytes(location);
    FbService svc(location, user(), password());
    // The action byte comes first, then tagged items; stdout as the backup file makes the engine
    // send the backup bytes back in query answers.
    QByteArray request(1, char(isc_action_svc_backup));
    FbService::addText(request, char(isc_spb_dbname), FbService::pathOf(location));
    FbService::addText(request, char(isc_spb_bkp_file), QStringLiteral("stdout"));
    svc.start(request);

    const QByteArray receive(1, char(isc_info_svc_to_eof));
    qint64 written = 0;
    for (;;) {
        // Each answer is the tag, a two-byte length, the data and a closing tag: with length 500
        // the data fills bytes 3 to 502.
        const QByteArray answer = svc.query({}, receive, kAnswerSize);
        if (answer.at(0) != char(isc_info_svc_to_eof))
            throw OrviaError(QStringLiteral("risposta inattesa del database durante la copia"));
        const qint64 length = FbService::readNumber(answer, 1, 2);
        // A length running past the answer stops the copy.
        if (length < 0 || 3 + length > answer.size())
            throw OrviaError(QStringLiteral("risposta inattesa del database durante la copia"));
        if (length == 0) {
            // Nothing more and the action is over; an empty answer while it still runs ends
            // with isc_info_truncated or a timeout mark instead.
            if (answer.at(3) == char(isc_info_end))
                break;
            continue;
        }
        if (out.write(answer.constData() + 3, length) != length)
            throw OrviaError(QStringLiteral("scrittura del file non riuscita (%1)").arg(out.errorString()));
        written += length;
        // The total is never below what is written, so progress cannot pass its end when the
        // estimate is 0 or too small.
        report(progress, QStringLiteral("Copia del database"), written, qMax(estimate, written));
    }
    // Flushed here so a full disk shows before backup() counts the file as written.
    if (!out.flush())
        throw OrviaError(QStringLiteral("scrittura del file non riuscita (%1)").arg(out.errorString()));
}

// Restores `file` into the new database `target` by sending the file's bytes as the
// engine asks for them.
void streamRestore(const QString &file, const QString &target, const QString &step,
                   const DatabaseBackup::Progress &progress)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw OrviaError(QStringLiteral("impossibile leggere il file %1 (%2)").arg(file, in.errorString()));
    const qint64 total = in.size();

    FbService svc(target, user(), password());
    QByteArray request(1, char(isc_action_svc_restore));
    // stdin as the backup file makes the engine ask for the file's bytes; isc_spb_res_create
    // creates a new database.
    FbService::addText(request, char(isc_spb_bkp_file), QStringLiteral("stdin"));
    FbService::addText(request, char(isc_spb_dbname), FbService::pathOf(target));
    FbService::addNumber(request, char(isc_spb_options), isc_spb_res_create);
    svc.start(request);

    QByteArray receive;
    // Each query asks how much input the engine wants next and for one line of its output.
    receive.append(char(isc_info_svc_stdin)).append(char(isc_info_svc_line));
    // Zero on the first round, so the first query sends nothing and only learns what the engine
    // wants.
    qint64 wanted = 0;
    qint64 sent = 0;
    for (;;) {
        QByteArray send;
        if (wanted > 0) {
            // At most kChunk bytes per item; at end of file the read is empty and the item goes
            // with length 0.
            const QByteArray data = in.read(qMin(wanted, kChunk));
            send.append(char(isc_info_svc_line));
            // The length goes low byte first: 30000, hex 7530, is sent as 0x30 then 0x75.
            send.append(char(data.size() & 0xff)).append(char((data.size() >> 8) & 0xff));
            send.append(data);
            if (!data.isEmpty()) {
                sent += data.size();
                report(progress, step, sent, total);
            }
        }
        const QByteArray answer = svc.query(send, receive, kAnswerSize);
        wanted = 0;
        bool output = false;
        int at = 0;
        while (at < answer.size()) {
            const char item = answer.at(at++);
            if (item == char(isc_info_end))
                break;
            if (item == char(isc_info_svc_stdin)) {
                wanted = FbService::readNumber(answer, at, 4);
                at += 4;
            } else if (item == char(isc_info_svc_line)) {
                const qint64 length = FbService::readNumber(answer, at, 2);
                at += 2 + int(qMax<qint64>(length, 0));
                output = length > 0;
            } else if (item == char(isc_info_truncated) || item == char(isc_info_svc_timeout)
                       || item == char(isc_info_data_not_ready)) {
                // These mean the engine is still working, so the loop goes on.
                output = true;
                break;
            } else {
                throw OrviaError(QStringLiteral("risposta inattesa del database durante il ripristino"));
            }
        }
        // The restore is over when one answer neither asks for input nor carries output.
        if (wanted <= 0 && !output)
            break;
    }
}

QString describe(const std::exception &e)
{
    // An OrviaError already carries operator text; other exceptions give what(), decoded as local
    // 8-bit text.
    if (const auto *orvia = dynamic_cast<const OrviaError *>(&e))
        return orvia->message();
    return QString::fromLocal8Bit(e.what());
}

// The engine's words when the file is not a backup at all.
bool notABackup(const QString &engineText)
{
    // Any of these anywhere in the text, in any letter case, marks the file as not a backup.
    static const char *signs[] = {"expected backup", "backup description", "not a valid backup", "invalid backup",
                                  "unexpected end of file", "reading from backup file", "wrong backup", "gds_$read", "bad attribute",
                                  "unsupported backup"};
    for (const char *s : signs) {
        if (engineText.contains(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString countMismatch(const DatabaseBackup::Counts &copy, const DatabaseBackup::Counts &before,
                      const DatabaseBackup::Counts &after)
{
    QStringList wrong;
    for (const QString &table : DatabaseBackup::tables()) {
        const qint64 n = copy.value(table, -1);
        // A count passes when it equals the one before the backup or the one after: before 120 and
        // after 121 accept 120 or 121 but report 119.
        if (n != before.value(table) && n != after.value(table))
            wrong << QStringLiteral("%1: %2 nella copia, %3 nel database").arg(table).arg(n).arg(after.value(table));
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace

const QStringList &DatabaseBackup::tables()
{
    static const QStringList names{QStringLiteral("ISC"), QStringLiteral("SCU"), QStringLiteral("CLA"),
                                   QStringLiteral("UTN")};
    return names;
}

DatabaseBackup::Counts DatabaseBackup::countRows(const QString &location)
{
    // The failure is thrown only after removeDatabase, so no connection stays registered.
    const QString name = QStringLiteral("orvia-count-") + QUuid::createUuid().toString();
    Counts counts;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(location);
        db.setUserName(user());
        db.setPassword(password());
        if (!db.open()) {
            failure = DbError::openFailure(db.lastError(), location).message();
        } else {
            for (const QString &table : tables()) {
                QSqlQuery q(db);
                // The first table that cannot be counted stops the count; no partial counts are
                // returned.
                if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next()) {
                    failure = QStringLiteral("conteggio della tabella %1 non riuscito: %2")
                                  .arg(table, q.lastError().text());
                    break;
                }
                counts.insert(table, q.value(0).toLongLong());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw OrviaError(failure);
    return counts;
}

DatabaseBackup::Result DatabaseBackup::backup(const QString &location, const QString &file, const Progress &progress)
{
    // An existing file may be replaced only when it ends in .fbk and is not the database itself.
    const QFileInfo info(file);
    // The finished copy takes the place of the file chosen: never of the database itself or
    // of anything else that is not an older copy.
    if (info.exists() && (sameDatabase(file, location) || info.suffix().compare(QLatin1String("fbk"), Qt::CaseInsensitive) != 0))
        throw OrviaError(QStringLiteral("Copia di sicurezza non eseguita: il file %1 esiste già e non è una copia di "
                                        "sicurezza. Scegli un altro nome.")
                             .arg(file));
    const QString where = info.absolutePath();
    if (!QDir().mkpath(where))
        throw OrviaError(QStringLiteral("Copia di sicurezza non eseguita: impossibile creare la cartella %1.").arg(where));
    // The stream goes to file.parziale, so the chosen name only ever holds a copy that passed its
    // check.
    const QString partial = file + QStringLiteral(".parziale");
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw OrviaError(QStringLiteral("Copia di sicurezza non eseguita: impossibile scrivere nella cartella %1 (%2).")
                             .arg(where, out.errorString()));

    // Set once the stream is complete; it picks the error message and whether the file is kept.
    bool written = false;
    try {
        const Counts before = countRows(location);
        streamBackup(location, out, progress);
        out.close();
        written = true;

        const QString scratch = temporaryBeside(location);
        Counts copy;
        // The scratch database is dropped whether its restore and count succeed or not.
        try {
            streamRestore(partial, scratch, QStringLiteral("Verifica della copia"), progress);
            copy = countRows(scratch);
        } catch (...) {
            FbService::dropDatabase(scratch, user(), password());
            throw;
        }
        FbService::dropDatabase(scratch, user(), password());
        // The live database is counted again after the copy, to give the later bound.
        const QString mismatch = countMismatch(copy, before, countRows(location));
        if (!mismatch.isEmpty())
            throw OrviaError(QStringLiteral("la copia non contiene le stesse righe del database (%1)").arg(mismatch));

        // QFile::rename() does not overwrite, so the old copy goes first.
        QFile::remove(file);
        if (!QFile::rename(partial, file))
            throw OrviaError(QStringLiteral("impossibile dare al file il nome %1").arg(file));
        Result result;
        result.file = file;
        result.size = QFileInfo(file).size();
        result.counts = copy;
        return result;
    } catch (const std::exception &e) {
        out.close();
        QString kept;
        if (written) {
            // A copy that failed its check stays for whoever looks into it, under a name
            // nobody takes for a good backup.
            const QString invalid = file + QStringLiteral(".non-valido");
            QFile::remove(invalid);
            if (QFile::rename(partial, invalid))
                kept = QStringLiteral(" Il file non verificato è stato rinominato %1.").arg(QFileInfo(invalid).fileName());
        }
        QFile::remove(partial);
        const QString stage = written ? QStringLiteral("La verifica della copia di sicurezza non è riuscita")
                                      : QStringLiteral("Copia di sicurezza non riuscita");
        throw OrviaError(stage + QStringLiteral(": ") + describe(e) + QLatin1Char('.') + kept);
    }
}

DatabaseBackup::Result DatabaseBackup::restore(const QString &file, const QString &target, const QString &live,
                                               const Progress &progress)
{
    const QString head = QStringLiteral("Ripristino non eseguito: ");
    if (!QFileInfo(file).isFile())
        throw OrviaError(head + QStringLiteral("il file %1 non esiste.").arg(file));
    if (sameDatabase(target, live))
        throw OrviaError(head + QStringLiteral("non si può ripristinare sopra il database in uso. Scegli un nuovo file."));
    // The restore creates the target, so it must be new.
    if (databaseExists(target))
        throw OrviaError(head + QStringLiteral("il database %1 esiste già. Scegli un nuovo file.").arg(target));

    Result result;
    try {
        streamRestore(file, target, QStringLiteral("Ripristino della copia"), progress);
        result.counts = countRows(target);
    } catch (const std::exception &e) {
        // The target did not exist before: whatever the failed restore left of it goes.
        FbService::dropDatabase(target, user(), password());
        // A local file is removed as well, in case the drop left it behind.
        if (FbService::hostOf(target).isEmpty())
            QFile::remove(target);
        const QString why = describe(e);
        if (notABackup(why))
            throw OrviaError(head + QStringLiteral("il file %1 non è una copia di sicurezza valida (%2).")
                                        .arg(QFileInfo(file).fileName(), why));
        throw OrviaError(head + why + QLatin1Char('.'));
    }
    result.file = target;
    // The size reported is that of the backup file read, not of the new database.
    result.size = QFileInfo(file).size();
    return result;
}

QString DatabaseBackup::folder()
{
    return AppConfig::programFolder() + QStringLiteral("Orvia_Backup/");
}

QString DatabaseBackup::defaultFile(const QDateTime &when)
{
    return folder() + when.toString(QStringLiteral("'ORVIA-'yyyy-MM-dd-HHmm'.fbk'"));
}

QDateTime DatabaseBackup::newestBackup(const QString &folderPath)
{
    QDateTime newest;
    // Only *.fbk files count, so partial and invalid copies never pass for a backup; with none the
    // result stays invalid.
    const QFileInfoList files = QDir(folderPath).entryInfoList({QStringLiteral("*.fbk")}, QDir::Files);
    for (const QFileInfo &f : files) {
        if (!newest.isValid() || f.lastModified() > newest)
            newest = f.lastModified();
    }
    return newest;
}

QString DatabaseBackup::reminder(const QDateTime &newest, const QDateTime &now)
{
    if (!newest.isValid())
        return QStringLiteral("Nessuna copia di sicurezza del database");
    const qint64 seconds = newest.secsTo(now);
    // A copy newer than kReminderDays days needs no reminder, shown by the empty string.
    if (seconds <= qint64(kReminderDays) * 24 * 3600)
        return QString();
    // Whole days, rounded down: ten days and five hours reads as 10.
    return QStringLiteral("Ultima copia di sicurezza: %1 giorni fa").arg(seconds / (24 * 3600));
}
