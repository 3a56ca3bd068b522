// Figures of the member tab driven through the real window (offscreen), one line each:
// "name value unit".
//   orvia-membertabbench <members.fdb>
//
// search_keystroke_ms  one key pressed and released in the search box with a title sort in
//                      force: the row condition, the count and the column fitting (median over
//                      a surname typed and erased again); search_keystroke_paint_ms is the
//                      repaint of the window that follows
// view_switch_ratio    a radio view change (open, every row read, count, fitting, repaint)
//                      divided by the bare driver loop that fetches the same rows
// first_screen_ms      a click on "TUTTI" until the first 50 rows are in the grid's model
// view_fetch_max_gap_ms the longest the window waits for its events while a view's rows come
//                      (_cpu_ms: the processor time of that wait, without other programs' share)

#include "app/AppConfig.h"
#include "data/MemberViews.h"
#include "data/Tdm.h"
#include "ui/db/DBGrid.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"
#include "ui/members/MembersTab.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The same rows read by the plainest loop the driver allows.
double bareFetchMs(Connection &conn, const QString &sql, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    q.exec(sql);
    const int columns = q.record().count();
    int n = 0;
    qint64 sink = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
        ++n;
    }
    *rows = n;
    return sink >= 0 ? msSince(t) : -1;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// What the window does for one key: press and release, then the repaint that follows.
void keystroke(QLineEdit *box, int key, const QString &text, std::vector<double> *handled,
               std::vector<double> *painted)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &release);
    handled->push_back(msSince(t));
    t.restart();
    QCoreApplication::processEvents();
    painted->push_back(msSince(t));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    OrviaApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: orvia-membertabbench <members.fdb>\n";
        return 2;
    }
    AppConfig::setMemberDatabase(QString::fromLocal8Bit(argv[1]));
    AppConfig::setProbeTarget(QString());
    TfMain window;
    dm = new Tdm;
    window.endProgram = [] {};
    window.resize(1548, 1041);
    window.show();
    QCoreApplication::processEvents();
    window.bAccedi->click();
    QCoreApplication::processEvents();
    if (!window.isLoggedIn()) {
        QTextStream(stderr) << "membertabbench: the login failed\n";
        return 1;
    }
    QTextStream out(stdout);

    // The rest of a view comes between events: the longest turn of the loop is how long
    // the window stays deaf.
    // On a shared machine the wall clock also counts the time other programs had the
    // processor; the thread's own processor time is what the window's code cost.
    double maxGapMs = 0;
    double maxGapCpuMs = 0;
    auto untilFetched = [&] {
        while (dm->ISC.fetching()) {
            QElapsedTimer turn;
            turn.start();
            const double cpu = threadCpuMs();
            QCoreApplication::processEvents();
            maxGapMs = std::max(maxGapMs, msSince(turn));
            maxGapCpuMs = std::max(maxGapCpuMs, threadCpuMs() - cpu);
        }
        QCoreApplication::processEvents();
    };
    QAbstractItemModel *gridModel = window.Tab1->DBGridISC->model();

    // ---- the first screen of "TUTTI"
    std::vector<double> firstScreenMs;
    for (int round = 0; round < 5; ++round) {
        window.Radio2->click();
        untilFetched();
        QElapsedTimer t;
        t.start();
        window.Radio1->click();
        while (gridModel->rowCount() < 50 && dm->ISC.fetching())
            QCoreApplication::processEvents();
        firstScreenMs.push_back(msSince(t));
        if (gridModel->rowCount() < 50) {
            QTextStream(stderr) << "membertabbench: TUTTI has fewer than 50 rows\n";
            return 1;
        }
        untilFetched();
    }

    // ---- a radio view against the bare fetch of its rows
    const QString iscritti = MemberViews::radioViews().at(1).sql;
    std::vector<double> viewMs, bareMs;
    int rows = 0;
    for (int round = 0; round < 5; ++round) {
        window.Radio1->click();
        untilFetched();
        QElapsedTimer t;
        t.start();
        window.Radio2->click();
        untilFetched();
        viewMs.push_back(msSince(t));
        bareMs.push_back(bareFetchMs(dm->Conn, iscritti, &rows));
        if (rows != dm->ISC.recordCount() || window.LabelNumIscritti->text() != QString::number(rows)) {
            QTextStream(stderr) << "membertabbench: the view and the bare fetch disagree\n";
            return 1;
        }
    }

    // ---- keystrokes in the search box, over every member, with the surname sorted descending
    window.Radio1->click();
    untilFetched();
    window.Tab1->DBGridISCTitleClick(window.Tab1->DBGridISC->positionOf(QStringLiteral("COGN")));
    QCoreApplication::processEvents();
    QLineEdit *box = window.eCercaIscritto;
    box->setFocus();
    std::vector<double> keyMs, paintMs;
    const QString typed = QStringLiteral("ROSS");
    for (int round = 0; round < 5; ++round) {
        for (const QChar c : typed)
            keystroke(box, Qt::Key_A + (c.unicode() - 'A'), QString(c), &keyMs, &paintMs);
        for (int i = 0; i < typed.size(); ++i)
            keystroke(box, Qt::Key_Backspace, QStringLiteral("\b"), &keyMs, &paintMs);
    }
    if (!box->text().isEmpty() || dm->ISC.sortField() != QLatin1String("COGN")) {
        QTextStream(stderr) << "membertabbench: the search box or the sort is not as typed\n";
        return 1;
    }

    out << "first_screen_ms " << QString::number(best(firstScreenMs), 'f', 1) << " ms\n";
    out << "first_screen_median_ms " << QString::number(median(firstScreenMs), 'f', 1) << " ms\n";
    out << "view_fetch_max_gap_ms " << QString::number(maxGapMs, 'f', 1) << " ms\n";
    out << "view_fetch_max_gap_cpu_ms " << QString::number(maxGapCpuMs, 'f', 1) << " ms\n";
    out << "view_switch_rows " << rows << " rows\n";
    out << "view_switch_ms " << QString::number(best(viewMs), 'f', 1) << " ms\n";
    out << "view_switch_bare_ms " << QString::number(best(bareMs), 'f', 1) << " ms\n";
    out << "view_switch_ratio " << QString::number(best(viewMs) / best(bareMs), 'f', 3) << " ratio\n";
    out << "search_keystroke_ms " << QString::number(median(keyMs), 'f', 2) << " ms\n";
    out << "search_keystroke_max_ms " << QString::number(*std::max_element(keyMs.begin(), keyMs.end()), 'f', 2)
        << " ms\n";
    out << "search_keystroke_paint_ms " << QString::number(median(paintMs), 'f', 2) << " ms\n";
    return 0;
}
