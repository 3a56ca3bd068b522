#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <functional>

// Backup copies of the member database, made and read back through the engine's service
// manager: the copy streams to or from a file of this computer whatever the database is,
// a local file or one on a server. Every copy is checked before it is called good: it is
// restored into a temporary database and its tables counted against the live ones.
//
// Runs in whatever thread calls it (the window runs it in a worker so it keeps painting);
// it touches no dataset of the data module, only connections of its own.
//
// Usage:
//     BackupResult r = DatabaseBackup::backup(location, DatabaseBackup::defaultFile(now), progress);
//     // r.file, r.size, r.counts ; throws OrviaError with the reason in Italian
class DatabaseBackup
{
public:
    // Rows of ISC, SCU, CLA and UTN by table name.
    using Counts = QMap<QString, qint64>;
    // A step's name for the operator, what is done and what there is in all (total 0: unknown).
    using Progress = std::function<void(const QString &step, qint64 done, qint64 total)>;

    struct Result
    {
        QString file;     // the backup file, or the restored database
        qint64 size = 0;  // bytes of the backup file
        Counts counts;
    };

    // Writes the backup of the database at `location` into `file` and verifies it. The file
    // gets its name only once it is verified: until then it is "<file>.parziale", and a copy
    // that fails the check is left as "<file>.non-valido" for whoever looks into it.
    static Result backup(const QString &location, const QString &file, const Progress &progress = {});

    // Restores the backup `file` into a new database at `target` ("host:/path" or a local
    // path), which must not exist; never the database at `live`. Counts the restored tables.
    static Result restore(const QString &file, const QString &target, const QString &live,
                          const Progress &progress = {});

    static Counts countRows(const QString &location);

    // Orvia_Backup/ in the program folder, with a trailing separator.
    static QString folder();
    // ORVIA-aaaa-mm-gg-hhmm.fbk in that folder.
    static QString defaultFile(const QDateTime &when = QDateTime::currentDateTime());
    // The newest backup file in `folder` by its time of change; invalid when there is none.
    static QDateTime newestBackup(const QString &folder);
    // What the status bar says at login: nothing while the newest copy is at most a week
    // old, otherwise how old it is or that there is none.
    static QString reminder(const QDateTime &newest, const QDateTime &now);
    static constexpr int kReminderDays = 7;

    static const QStringList &tables();
};
