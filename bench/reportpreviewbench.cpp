// Figures of the report preview on a large database, through the real window (offscreen),
// one line each: "name value unit".
//   orvia-reportpreviewbench <members.fdb>
//
// report_10k_first_page_ms  the member list template over 10,000 members: from the
//                           preview's start to its first page drawn on the screen (the
//                           page total is counted first); best of three
// report_10k_preview_all_ms the same preview until its last page is laid out
// report_10k_preview_turn_ms the longest the window waited for its events meanwhile

#include "data/Tdm.h"
#include "reports/ReportDataSources.h"
#include "reports/TemplateLoader.h"
#include "ui/main/OrviaApplication.h"
#include "ui/reports/PageView.h"
#include "ui/reports/ReportPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    OrviaApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: orvia-reportpreviewbench <members.fdb>\n";
        return 2;
    }
    Tdm data;
    data.setMemberDatabase(QString::fromLocal8Bit(argv[1]));
    data.Conn.connect();
    data.ISC.open(QStringLiteral("SELECT FIRST 10000 * FROM ISC ORDER BY COGN, NOME"));
    const ReportTemplate memberList = TemplateLoader::loadFile(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Orvia_Report/Elenco iscritti.fr3"));
    const ReportDataSources sources = ReportDataSources::forDataModule(data);

    std::vector<double> firstMs, allMs, turnMs;
    int pages = 0;
    for (int round = 0; round < 3; ++round) {
        ReportPreview preview(memberList, sources);
        QElapsedTimer t;
        bool shown = false;
        QObject::connect(preview.pageView, &PageView::firstPageShown, [&] {
            firstMs.push_back(double(t.nsecsElapsed()) / 1e6);
            shown = true;
        });
        // How long the window's events wait: a timer that should come every 10 ms.
        QElapsedTimer sinceTurn;
        double longestTurn = 0;
        QTimer turns;
        turns.setInterval(10);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestTurn = std::max(longestTurn, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        preview.show();
        QCoreApplication::processEvents();
        t.start();
        sinceTurn.start();
        turns.start();
        preview.start();
        while (preview.isPreparing() || !shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        allMs.push_back(double(t.nsecsElapsed()) / 1e6);
        turnMs.push_back(longestTurn);
        pages = int(preview.report().pages.size());
    }
    QTextStream out(stdout);
    out << "report_10k_preview_pages " << pages << " pages\n";
    out << "report_10k_first_page_ms " << QString::number(*std::min_element(firstMs.begin(), firstMs.end()), 'f', 0)
        << " ms\n";
    out << "report_10k_preview_all_ms " << QString::number(*std::min_element(allMs.begin(), allMs.end()), 'f', 0)
        << " ms\n";
    out << "report_10k_preview_turn_ms " << QString::number(*std::max_element(turnMs.begin(), turnMs.end()), 'f', 0)
        << " ms\n";
    out.flush();
    data.Conn.disconnect();
    return 0;
}
