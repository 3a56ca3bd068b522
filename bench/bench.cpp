// Figures of the member dataset and of the reports on a large database, one line each:
// "name value unit".
//   orvia-bench <members.fdb>

#include "CorrectionsBench.h"
#include "ImportBench.h"
#include "app/AppConfig.h"
#include "data/LikePattern.h"
#include "data/Tdm.h"
#include "reports/PdfExporter.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateLoader.h"

#include <ibase.h>

#include <QGuiApplication>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const QString kAllMembers = QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME");

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The fastest of several runs: what the code costs, with the machine's hiccups left out.
double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// The same rows read by the plainest loop the driver allows.
double bareQueryMs(Connection &conn, int *rows)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    q.exec(kAllMembers);
    const int columns = q.record().count();
    int n = 0;
    qint64 sink = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
        ++n;
    }
    *rows = n;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return sink >= 0 ? ms : -1;
}

// The limit of any reader: the engine's client library fetching every column of every row
// into its own buffers, with nothing done with the values but a look at their null flags.
double bareClientMs(Connection &conn, const QString &sql, int *rows)
{
    QElapsedTimer t;
    t.start();
    const QVariant handle = conn.db().driver()->handle();
    isc_db_handle db = 0;
    std::memcpy(&db, handle.constData(), sizeof db);
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
    if (isc_start_transaction(status, &tr, 1, &db, int(sizeof tpb), tpb) || isc_dsql_allocate_statement(status, &db, &stmt))
        return -1;
    std::vector<char> area(XSQLDA_LENGTH(100));
    auto *out = reinterpret_cast<XSQLDA *>(area.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 100;
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_prepare(status, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, out) || out->sqld > out->sqln)
        return -1;
    std::vector<std::vector<char>> values(size_t(out->sqld));
    std::vector<ISC_SHORT> nulls(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        values[size_t(i)].resize(size_t(v.sqllen) + 8);
        v.sqldata = values[size_t(i)].data();
        v.sqlind = &nulls[size_t(i)];
        v.sqltype |= 1;
    }
    if (isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr))
        return -1;
    int n = 0;
    qint64 sink = 0;
    while (isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, out) == 0) {
        for (ISC_SHORT null : nulls)
            sink += null < 0 ? 0 : 1;
        ++n;
    }
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_commit_transaction(status, &tr);
    *rows = n;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return sink >= 0 ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Reports measure text: they need the font database of a GUI application (offscreen is enough).
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: orvia-bench <members.fdb>\n";
        return 2;
    }
    Tdm data;
    data.setMemberDatabase(QString::fromLocal8Bit(argv[1]));
    data.Conn.connect();
    QTextStream out(stdout);

    // Memory first, before timing runs leave freed blocks around.
    const double before = residentMb();
    data.ISC.open(kAllMembers);
    const double after = residentMb();
    const int rows = data.ISC.recordCount();
    data.ISC.close();

    std::vector<double> datasetMs, bareMs, clientMs;
    for (int i = 0; i < 5; ++i) {
        int bareRows = 0;
        bareMs.push_back(bareQueryMs(data.Conn, &bareRows));
        int clientRows = 0;
        clientMs.push_back(bareClientMs(data.Conn, kAllMembers, &clientRows));
        if (clientRows != bareRows) {
            QTextStream(stderr) << "the client library and the driver read different row counts\n";
            return 1;
        }
        QElapsedTimer t;
        t.start();
        data.ISC.open(kAllMembers);
        datasetMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (bareRows != data.ISC.recordCount()) {
            QTextStream(stderr) << "row counts differ\n";
            return 1;
        }
        data.ISC.close();
    }

    // The same open with every value through the Qt driver, as datasets read before.
    std::vector<double> driverMs;
    ResultCursor::setDirectReads(false);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        data.ISC.open(kAllMembers);
        driverMs.push_back(double(t.nsecsElapsed()) / 1e6);
        data.ISC.close();
    }
    ResultCursor::setDirectReads(true);

    data.ISC.open(kAllMembers);
    // The search's prefix condition, switched on afresh each time as typing does.
    auto prefixFilterMs = [&](int *visible) {
        std::vector<double> ms;
        for (int i = 0; i < 15; ++i) {
            data.ISC.setFiltered(false);
            QElapsedTimer t;
            t.start();
            data.ISC.setFilter(QStringLiteral("[COGN]='RO*' OR [COGN]='ro*'"));
            data.ISC.setFiltered(true);
            *visible = data.ISC.recordCount();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        return median(ms);
    };
    int visible = 0;
    const double filterMs = prefixFilterMs(&visible);
    // The same with a title click's sort in force: the order is not computed again.
    data.ISC.setSort(QStringLiteral("COGN"), true);
    int visibleSorted = 0;
    const double filterSortedMs = prefixFilterMs(&visibleSorted);
    if (visibleSorted != visible) {
        QTextStream(stderr) << "the sort changed which rows meet the condition\n";
        return 1;
    }
    data.ISC.setFiltered(false);
    data.ISC.clearSort();

    // One field edited and posted on each of the last 2,000 shown rows, kept in the
    // change log and then undone, so the database is left alone.
    std::vector<double> editMs;
    const int editRows = std::min(2000, data.ISC.recordCount());
    for (int round = 0; round < 3; ++round) {
        data.ISC.setCachedUpdates(true);
        QElapsedTimer t;
        t.start();
        for (int row = data.ISC.recordCount() - editRows; row < data.ISC.recordCount(); ++row) {
            data.ISC.setCurrentRow(row);
            data.ISC.edit();
            data.ISC.setValue(QStringLiteral("NOTE"), QStringLiteral("bench %1").arg(row));
            data.ISC.post();
        }
        data.ISC.cancelUpdates();
        data.ISC.setCachedUpdates(false);
        editMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    out << "isc_rows " << rows << " rows\n";
    out << "isc_open_ms " << best(datasetMs) << " ms\n";
    out << "bare_query_ms " << best(bareMs) << " ms\n";
    out << "isc_open_ratio " << QString::number(best(datasetMs) / best(bareMs), 'f', 3) << " ratio\n";
    out << "bare_client_ms " << QString::number(best(clientMs), 'f', 1) << " ms\n";
    out << "isc_open_raw_ratio " << QString::number(best(datasetMs) / best(clientMs), 'f', 3) << " ratio\n";
    out << "isc_open_driver_ms " << QString::number(best(driverMs), 'f', 1) << " ms\n";
    out << "isc_open_driver_raw_ratio " << QString::number(best(driverMs) / best(clientMs), 'f', 3) << " ratio\n";
    out << "filter_prefix_ms " << QString::number(filterMs, 'f', 2) << " ms\n";
    out << "filter_prefix_rows " << visible << " rows\n";
    out << "filter_prefix_sorted_ms " << QString::number(filterSortedMs, 'f', 2) << " ms\n";
    out << "edit_all_shown_ms " << QString::number(best(editMs), 'f', 1) << " ms\n";
    out << "isc_rss_mb " << QString::number(after - before, 'f', 1) << " MB\n";

    // The member list template over the first 10,000 members of the list's order. It prints
    // "Pagina N di M", so its first page comes only after the pass that counts the pages.
    data.ISC.open(QStringLiteral("SELECT FIRST 10000 * FROM ISC ORDER BY COGN, NOME"));
    const ReportTemplate memberList = TemplateLoader::loadFile(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Orvia_Report/Elenco iscritti.fr3"));
    const ReportDataSources sources = ReportDataSources::forDataModule(data);
    std::vector<double> firstPageMs;
    int reportPages = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        ReportEngine engine(memberList, sources);
        PreparedPage page;
        engine.nextPage(page);
        firstPageMs.push_back(double(t.nsecsElapsed()) / 1e6);
        reportPages = engine.totalPages();
    }
    // Every page laid out and kept, as a preview holds them.
    double layoutMs = 0;
    double preparedMb = 0;
    {
        const double rssBefore = residentMb();
        QElapsedTimer t;
        t.start();
        const PreparedReport all = ReportEngine(memberList, sources).runAll();
        layoutMs = double(t.nsecsElapsed()) / 1e6;
        preparedMb = residentMb() - rssBefore;
        if (int(all.pages.size()) != reportPages) {
            QTextStream(stderr) << "the two runs laid out different page counts\n";
            return 1;
        }
    }
    QTemporaryDir tmp;
    std::vector<double> pdfS;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer t;
        t.start();
        ReportEngine engine(memberList, sources);
        if (!PdfExporter().write(engine, tmp.filePath(QStringLiteral("elenco.pdf")))) {
            QTextStream(stderr) << "the PDF export stopped\n";
            return 1;
        }
        pdfS.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    out << "report_10k_rows " << data.ISC.recordCount() << " rows\n";
    out << "report_10k_pages " << reportPages << " pages\n";
    out << "report_10k_first_page_layout_ms " << QString::number(best(firstPageMs), 'f', 1) << " ms\n";
    out << "report_10k_layout_ms " << QString::number(layoutMs, 'f', 0) << " ms\n";
    out << "report_10k_prepared_mb " << QString::number(preparedMb, 'f', 1) << " MB\n";
    out << "report_10k_pdf_s " << QString::number(best(pdfS), 'f', 2) << " s\n";
    out << "report_10k_pdf_kb " << QFileInfo(tmp.filePath(QStringLiteral("elenco.pdf"))).size() / 1024 << " kB\n";
    out.flush();
    CorrectionsBench::run(data, out);
    data.Conn.disconnect();
    ImportBench::run(QString::fromLocal8Bit(argv[1]), out);

    // The pattern that makes a backtracking LIKE try every start of the text.
    {
        const LikePattern like("%" + std::string(50000, 'a') + "b");
        const std::string text(100000, 'a');
        std::vector<double> likeMs;
        bool matched = false;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            matched = like.matches(text) || matched;
            likeMs.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        out << "like_worst_case_ms " << QString::number(best(likeMs), 'f', 2) << (matched ? " ms (wrong match)\n" : " ms\n");
    }
    return 0;
}
