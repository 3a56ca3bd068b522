// Backup copies of the member database from the "Strumenti" menu: making one (checked by
// restoring it into a temporary database), restoring one into a new database, and the
// reminder at login when the newest copy is a week old.
#include "ui/main/TfMain.h"

#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "app/OrviaError.h"
#include "backup/DatabaseBackup.h"
#include "backup/FbService.h"
#include "data/Tdm.h"
#include "ui/main/BackgroundTask.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>

namespace {

const QString kCaptionBackup = QStringLiteral("Orvia Nova: copia di sicurezza");
const QString kCaptionRestore = QStringLiteral("Orvia Nova: ripristino copia di sicurezza");

// Italian number format with one decimal, kilobytes under one mebibyte and megabytes from there:
// 1536 bytes gives "1,5 KB", 3145728 bytes gives "3,0 MB".
QString sizeText(qint64 bytes)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (bytes < 1024 * 1024)
        return italian.toString(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return italian.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString countsText(const DatabaseBackup::Counts &counts)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    // The labels pair with DatabaseBackup::tables() by index, so they must follow its order, one
    // label per table.
    const QStringList labels{QStringLiteral("Iscritti (ISC)"), QStringLiteral("Scuole (SCU)"),
                             QStringLiteral("Classi di concorso (CLA)"), QStringLiteral("Utenti (UTN)")};
    QStringList lines;
    for (int i = 0; i < DatabaseBackup::tables().size(); ++i)
        lines << labels.at(i) + QStringLiteral(": ") + italian.toString(counts.value(DatabaseBackup::tables().at(i)));
    return lines.join(kMsgBreak);
}

} // namespace

// Locks the window for one backup or restore and runs the work through BackgroundTask, whose
// progress reports feed the status text and the bar; onClose refuses to close while
// m_backupRunning is set.
void TfMain::runBackupWork(const std::function<void(const BackgroundTask::Progress &)> &work)
{
    m_backupRunning = true;
    // The window keeps painting but takes no command until the copy is done.
    menuBar()->setEnabled(false);
    centralWidget()->setEnabled(false);
    BackupProgress->setValue(0);
    BackupProgress->show();
    // The status text in slot 2 is kept so that Unlock can put it back once the work is over.
    const QString before = statusText(2);
    // Unlock restores the window from its destructor, so it runs both on a normal return and when
    // the work throws; an OrviaError reaches the caller's catch with the menus already enabled
    // again.
    struct Unlock
    {
        TfMain *w;
        QString text;
        ~Unlock()
        {
            w->m_backupRunning = false;
            w->menuBar()->setEnabled(true);
            w->centralWidget()->setEnabled(true);
            w->BackupProgress->hide();
            w->setStatusText(2, text);
        }
    } unlock{this, before};
    BackgroundTask::run(this, work, [this](const QString &step, int percent) {
        setStatusText(2, step + QStringLiteral("..."));
        // A negative percent means the step cannot be measured: the range 0..0 turns the bar into
        // a busy indicator until a real percent sets 0..100 again.
        if (percent < 0) {
            BackupProgress->setRange(0, 0);
        } else {
            BackupProgress->setRange(0, 100);
            BackupProgress->setValue(percent);
        }
    });
}

void TfMain::CopiaSicurezzaClick()
{
    // A copy is taken only of the database the logged-in connection is using, read from that
    // connection.
    if (!dm || !isLoggedIn())
        return;
    const QString location = dm->Conn.database();
    // The folder is there for the chooser to open in, even when the operator goes elsewhere.
    QDir().mkpath(DatabaseBackup::folder());
    QString file = Dialogs::current().saveFileName(QStringLiteral("Salva la copia di sicurezza del database"),
                                                   DatabaseBackup::defaultFile(),
                                                   QStringLiteral("Copie di sicurezza (*.fbk)"));
    if (file.isEmpty())
        return;
    // The extension is added only when the name has none: "copia" becomes "copia.fbk", while
    // "copia.bak" is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".fbk");

    DatabaseBackup::Result result;
    try {
        // The work writes result by reference; the result is read only after runBackupWork has
        // returned.
        runBackupWork([&](const BackgroundTask::Progress &progress) {
            result = DatabaseBackup::backup(location, file, progress);
        });
    } catch (const OrviaError &e) {
        Dialogs::fail(kCaptionBackup, e.message());
        return;
    }
    // Replaces the reminder that AvvisoCopiaSicurezza put in slot 2 at login.
    setStatusText(2, QStringLiteral("Ultima copia di sicurezza: oggi"));
    Dialogs::inform(kCaptionBackup, QStringLiteral("Copia di sicurezza eseguita e verificata.") + kMsgBreak
                                        + QStringLiteral("File: ") + QDir::toNativeSeparators(result.file) + kMsgBreak
                                        + QStringLiteral("Dimensione: ") + sizeText(result.size) + kMsgBreak
                                        + countsText(result.counts));
}

void TfMain::RipristinaCopiaClick()
{
    // A restore does not need a login: without one, the configured member database stands in for
    // the live one.
    const QString live = (dm && isLoggedIn()) ? dm->Conn.database() : AppConfig::memberDatabase();
    const QString file = Dialogs::current().openFileName(QStringLiteral("Scegli la copia di sicurezza da ripristinare"),
                                                         DatabaseBackup::folder(),
                                                         QStringLiteral("Copie di sicurezza (*.fbk);;Tutti i file (*)"));
    if (file.isEmpty())
        return;
    // completeBaseName drops only the last suffix: "soci.vecchia.fbk" proposes
    // "soci.vecchia-RIPRISTINO.FDB" in Orvia_Data.
    const QString proposed = AppConfig::programFolder() + QStringLiteral("Orvia_Data/")
                             + QFileInfo(file).completeBaseName() + QStringLiteral("-RIPRISTINO.FDB");
    const QString chosen = Dialogs::current().saveFileName(
        QStringLiteral("Nuovo database in cui ripristinare la copia"), proposed,
        QStringLiteral("Database Firebird (*.fdb *.FDB)"));
    if (chosen.isEmpty())
        return;
    // A database on a server is restored on that server, in the folder of the one in use:
    // only the name chosen here is taken.
    QString target = chosen;
    const QString host = FbService::hostOf(live);
    if (!host.isEmpty()) {
        const QString path = FbService::pathOf(live);
        // Either separator counts. For example, with a path of "/db/orvia/SOCI.FDB" and a chosen
        // "NUOVO.FDB", the target is host + ":/db/orvia/NUOVO.FDB". If the path has no separator,
        // cut is -1 and only the file name follows the host.
        const int cut = int(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
        target = host + QLatin1Char(':') + path.left(cut + 1) + QFileInfo(chosen).fileName();
    }

    DatabaseBackup::Result result;
    try {
        runBackupWork([&](const BackgroundTask::Progress &progress) {
            result = DatabaseBackup::restore(file, target, live, progress);
        });
    } catch (const OrviaError &e) {
        Dialogs::fail(kCaptionRestore, e.message());
        return;
    }
    Dialogs::inform(kCaptionRestore,
                    QStringLiteral("Copia ripristinata nel nuovo database:") + kMsgBreak + result.file + kMsgBreak
                        + countsText(result.counts) + kMsgBreak
                        + QStringLiteral("Il database in uso non è stato toccato. Per lavorare sul database "
                                         "ripristinato avvia il programma con --database %1 oppure con la variabile "
                                         "d'ambiente ORVIA_DATABASE=%1.")
                              .arg(result.file));
}

void TfMain::AvvisoCopiaSicurezza()
{
    // The reminder is built from the newest copy found in the backup folder and the current time,
    // and it fills status slot 2.
    setStatusText(2, DatabaseBackup::reminder(DatabaseBackup::newestBackup(DatabaseBackup::folder()),
                                              QDateTime::currentDateTime()));
}
