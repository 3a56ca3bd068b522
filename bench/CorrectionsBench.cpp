#include "CorrectionsBench.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "record/MemberCorrections.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

// Says Yes to the run's confirmation; nothing else is asked.
class YesDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &, const QString &, Icon, Buttons buttons) override
    {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    void showMessage(const QString &) override {}
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    void popupMenu(QObject *, const QPoint &) override {}
    void beginWait() override {}
    void endWait() override {}
};

struct Run
{
    double seconds = 0;
    int read = 0;
    int updated = 0;
};

// "Aggiorna comune e alias" with "Tutti" over the member view `sql`, as the form runs it:
// the window's events turned once per member. Best of `rounds`.
Run aliasAll(Tdm &data, const QString &sql, int rounds)
{
    data.ISC.open(sql);
    Run best;
    best.seconds = -1;
    for (int round = 0; round < rounds; ++round) {
        Run run;
        CorrectionProgress progress;
        progress.read = [&](int read, int) {
            run.read = read;
            QCoreApplication::processEvents();
        };
        progress.updated = [&](int updated) {
            run.updated = updated;
            QCoreApplication::processEvents();
        };
        data.ISC.setCachedUpdates(true);
        QElapsedTimer t;
        t.start();
        MemberCorrections(data, progress).AggiornaComuneAliasTutti();
        run.seconds = double(t.nsecsElapsed()) / 1e9;
        data.ISC.cancelUpdates();
        data.ISC.setCachedUpdates(false);
        if (best.seconds < 0 || run.seconds < best.seconds)
            best = run;
    }
    return best;
}

} // namespace

namespace CorrectionsBench {

void run(Tdm &data, QTextStream &out)
{
    YesDialogs dialogs;
    Dialogs::install(&dialogs);
    data.SCU.open();
    const Run all = aliasAll(data, QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"), 2);
    const Run quarter = aliasAll(data, QStringLiteral("SELECT FIRST 25000 * FROM ISC ORDER BY COGN, NOME"), 3);
    Dialogs::install(nullptr);
    data.ISC.close();

    out << "bulk_alias_all_rows " << all.read << " rows\n";
    out << "bulk_alias_all_updated " << all.updated << " rows\n";
    out << "bulk_alias_all_s " << QString::number(all.seconds, 'f', 2) << " s\n";
    out << "bulk_alias_25k_s " << QString::number(quarter.seconds, 'f', 2) << " s\n";
    // Time per member of the whole run over that of the quarter: about 1 when the run is linear.
    const double perRowRatio = (all.seconds / std::max(all.read, 1)) / (quarter.seconds / std::max(quarter.read, 1));
    out << "bulk_alias_ratio " << QString::number(all.seconds / quarter.seconds, 'f', 2) << " ratio\n";
    out << "bulk_alias_per_member_ratio " << QString::number(perRowRatio, 'f', 2) << " ratio\n";
    out.flush();
}

} // namespace CorrectionsBench
