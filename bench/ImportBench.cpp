/*
 * Measures the national import and update against a plain insert loop, each on its own fresh copy
 * of the member database. It copies the database three times into a temporary directory and stages
 * 10,000 national rows with new codes. It times a hand-written lookup-and-insert loop on one copy
 * and the program's import on a second. On the third it builds update rows from codes already
 * present and times the update. A Yes-answering dialog stays installed for all three runs, and
 * four figures are printed.
 */
#include "ImportBench.h"

#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "import/NationalImport.h"
#include "import/NationalUpdate.h"
#include "import/StagingTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Both staging tables hold kRows + 1 rows because row 0 is the header, and every loop over them
// starts at 1.
constexpr int kRows = 10000;

// The bench answers every question with Yes.
class YesDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &, const QString &, Icon, Buttons b) override
    {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    void showMessage(const QString &) override {}
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    void popupMenu(QObject *, const QPoint &) override {}
    void beginWait() override {}
    void endWait() override {}
};

// One national-layout row as an export holds it.
QStringList nationalRow(const QString &cf, int i)
{
    // Twenty-two cells to match the staging width; cells 5, 6 and 13 are not read by the bare
    // loop.
    QStringList r(22);
    r[0] = QStringLiteral("ORVIA");
    r[1] = cf;
    r[2] = QStringLiteral("Cognome%1").arg(i);
    r[3] = QStringLiteral("Nome%1").arg(i % 97);
    // For i = 123 this gives "1953-07-13": 50 + 123 % 40 = 53, 1 + 123 % 9 = 7, 123 % 10 = 3; the
    // month stays in 01–09 and the day in 10–19, so every date parses.
    r[4] = QStringLiteral("19%1-0%2-1%3").arg(50 + i % 40).arg(1 + i % 9).arg(i % 10);
    r[7] = QStringLiteral("2020-09-01");
    r[8] = QString::number(100000 + i);
    r[9] = QStringLiteral("IC ORISTANO %1").arg(i % 40);
    r[10] = QStringLiteral("A0%1").arg(10 + i % 80);
    r[11] = i % 3 ? QStringLiteral("DOCENTE SCUOLA PRIMARIA") : QStringLiteral("SUPPLENTE SCUOLA SUPERIORE");
    r[12] = QStringLiteral("TESORO");
    r[13] = i % 2 ? QStringLiteral("Sì") : QStringLiteral("No");
    r[14] = QStringLiteral("Oristano");
    r[15] = QStringLiteral("OR");
    r[16] = QStringLiteral("Via Roma");
    r[17] = QString::number(i % 200);
    r[18] = QStringLiteral("09170");
    r[19] = QStringLiteral("0783 %1").arg(i);
    r[20] = QStringLiteral("333 %1").arg(1000000 + i);
    r[21] = QStringLiteral("iscritto%1@example.it").arg(i);
    return r;
}

QString newCode(int i)
{
    // Zero-padded to twelve digits, so 7 becomes "BNC000000000007X" and every i gives a distinct
    // code.
    return QStringLiteral("BNC%1X").arg(i, 12, 10, QLatin1Char('0')); // in form, stored nowhere
}

bool copyDatabase(const QString &from, const QString &to)
{
    // QFile::copy refuses an existing target, so any leftover file is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The same inserts, each after one indexed lookup, by the plainest loop the driver
// allows. The lookup is prepared for every row, as any lookup must be with this
// driver to see what was committed since: a query run again keeps its first snapshot
// open, which also makes every later statement slower.
double bareInsertSeconds(const QString &database, const StagingTable &grid)
{
    Connection conn(QStringLiteral("bare"));
    conn.setParams(database, AppConfig::dbUser(), AppConfig::dbPassword());
    conn.connect();
    QElapsedTimer t;
    t.start();
    {
        QSqlQuery insert(conn.db());
        insert.prepare(NationalImport::kInsertSql);
        const QDate today = QDate::currentDate();
        for (int p = 1; p < grid.rowCount(); ++p) {
            auto c = [&](int col) { return grid.cell(col, p); };
            QSqlQuery lookup(conn.db());
            lookup.prepare(QStringLiteral("SELECT CF FROM ISC WHERE CF = :CF"));
            lookup.bindValue(QStringLiteral(":CF"), c(1));
            lookup.exec();
            bool found = false;
            // The whole result is read; a row counts as found only when its code matches exactly.
            while (lookup.next())
                found = found || lookup.value(0).toString() == c(1);
            // A code already present is skipped, not updated.
            if (found)
                continue;
            insert.bindValue(QStringLiteral(":CF"), c(1));
            insert.bindValue(QStringLiteral(":COGN"), c(2).toUpper());
            insert.bindValue(QStringLiteral(":NOME"), c(3).toUpper());
            insert.bindValue(QStringLiteral(":NDATA"), QDate::fromString(c(4), Qt::ISODate));
            insert.bindValue(QStringLiteral(":ISCDATA"), QDate::fromString(c(7), Qt::ISODate));
            insert.bindValue(QStringLiteral(":NUM"), c(8));
            insert.bindValue(QStringLiteral(":UFF"), c(9));
            insert.bindValue(QStringLiteral(":MAT"), c(10));
            insert.bindValue(QStringLiteral(":QUALIFICA"), c(11));
            insert.bindValue(QStringLiteral(":ENTE"), c(12));
            insert.bindValue(QStringLiteral(":MODDATA2"), today);
            insert.bindValue(QStringLiteral(":RCOM"), c(14).toUpper());
            insert.bindValue(QStringLiteral(":RPROV"), c(15));
            insert.bindValue(QStringLiteral(":IND"), c(16) + QLatin1Char(' ') + c(17));
            insert.bindValue(QStringLiteral(":CAP"), c(18));
            insert.bindValue(QStringLiteral(":TEL"), c(19));
            insert.bindValue(QStringLiteral(":CELL"), c(20));
            insert.bindValue(QStringLiteral(":EMAIL"), c(21));
            insert.bindValue(QStringLiteral(":RUOLO"), QStringLiteral("TI"));
            insert.bindValue(QStringLiteral(":PAGANTE"), QStringLiteral("SI"));
            // The first failed insert stops the whole bench.
            if (!insert.exec())
                qFatal("bare insert failed: %s", qPrintable(insert.lastError().text()));
        }
    }
    // Read before disconnecting, so closing the connection is not timed.
    const double s = double(t.nsecsElapsed()) / 1e9;
    conn.disconnect();
    return s;
}

} // namespace

void ImportBench::run(const QString &database, QTextStream &out)
{
    YesDialogs yes;
    Dialogs::install(&yes);
    // The directory is made beside the database and removed with everything in it when run
    // returns.
    QTemporaryDir dir(database + QStringLiteral(".import-XXXXXX"));
    const QString importCopy = dir.filePath(QStringLiteral("import.fdb"));
    const QString bareCopy = dir.filePath(QStringLiteral("bare.fdb"));
    const QString updateCopy = dir.filePath(QStringLiteral("update.fdb"));
    // Each pass gets its own copy, so the import never sees the bare loop's rows and the update
    // starts from the untouched data.
    if (!copyDatabase(database, importCopy) || !copyDatabase(database, bareCopy) || !copyDatabase(database, updateCopy))
        qFatal("cannot copy the bench database");

    StagingTable inserts(22, kRows + 1);
    inserts.numberHeader();
    for (int i = 0; i < kRows; ++i)
        inserts.setRow(i + 1, nationalRow(newCode(i), i));

    const double bare = bareInsertSeconds(bareCopy, inserts);

    double imported = 0;
    double updated = 0;
    StagingTable updates(22, kRows + 1);
    {
        // Scoped so this data module is gone before the update copy is opened.
        Tdm dm;
        dm.setMemberDatabase(importCopy);
        dm.Conn.connect();
        ImportHooks hooks;
        QElapsedTimer t;
        t.start();
        NationalImport(dm, inserts, hooks).ImportaDaDbNazionale();
        imported = double(t.nsecsElapsed()) / 1e9;
    }
    {
        Tdm dm;
        dm.setMemberDatabase(updateCopy);
        dm.Conn.connect();
        // Every tenth member, spread over the whole table, with data that changed.
        QSqlQuery q(dm.Conn.db());
        // MOD(ID, 10) spreads the picks over the whole table, and ROWS caps them at kRows.
        q.exec(QStringLiteral("SELECT CF FROM ISC WHERE MOD(ID, 10) = 0 AND CF IS NOT NULL ROWS %1").arg(kRows));
        int n = 0;
        while (q.next() && n < kRows) {
            ++n;
            // An existing code with generated fields, so most columns differ from what is stored.
            updates.setRow(n, nationalRow(q.value(0).toString(), n));
        }
        // Releases the open result on this connection before the update uses it.
        q.finish();
        ImportHooks hooks;
        QElapsedTimer t;
        t.start();
        NationalUpdate(dm, updates, hooks).AggiornaDaDbNazionale();
        updated = double(t.nsecsElapsed()) / 1e9;
    }
    Dialogs::install(nullptr);

    out << "bare_insert_10k_s " << QString::number(bare, 'f', 2) << " s\n";
    out << "import_10k_s " << QString::number(imported, 'f', 2) << " s\n";
    // Import time over bare time; 6.0 s against 4.0 s prints 1.500.
    out << "import_10k_ratio " << QString::number(imported / bare, 'f', 3) << " ratio\n";
    out << "update_10k_s " << QString::number(updated, 'f', 2) << " s\n";
}
