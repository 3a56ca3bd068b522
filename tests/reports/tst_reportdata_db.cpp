/*
 * Runs reports over the data module's ISC, SCU and CLA datasets on a test database of 1200
 * members, exports them to PDF and CSV, and checks what was written. PDF output is read back
 * through the pdfinfo and pdftotext command-line tools, and CSV output is read line by line.
 * initTestCase builds the dialogs helper, then the database, then the data module pointed at that
 * database, and cleanupTestCase frees them in reverse order. The tests share one data module, so a
 * test that sorts or filters ISC has to undo it before it ends.
 */
#include "data/Tdm.h"
#include "reports/CsvExporter.h"
#include "reports/PdfExporter.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateLoader.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Runs a program for at most 60 seconds and returns its standard output. A failed start, a timeout
// or a non-zero exit gives an empty string, so the callers' contains checks fail instead of the
// test hanging.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One data band per dataset, its fields from left to right: what the CSV export writes per row.
ReportTemplate listOf(const QList<QPair<QString, QStringList>> &datasets)
{
    QByteArray bands;
    int top = 10;
    for (const auto &ds : datasets) {
        bands += QStringLiteral("<TfrxMasterData Name=\"Dati%1\" Height=\"18\" Top=\"%2\" Width=\"700\" DataSetName=\"%1\">")
                     .arg(ds.first)
                     .arg(top)
                     .toUtf8();
        int left = 0;
        for (const QString &f : ds.second) {
            bands += QStringLiteral("<TfrxMemoView Name=\"%1%2\" Left=\"%3\" Width=\"80\" Height=\"18\" Text=\"[%1.&#34;%2&#34;]\"/>")
                         .arg(ds.first, f)
                         .arg(left)
                         .toUtf8();
            left += 80;
        }
        bands += "</TfrxMasterData>";
        top += 40;
    }
    return TemplateLoader::loadBytes("<TfrxReport><TfrxReportPage Name=\"P\">" + bands + "</TfrxReportPage></TfrxReport>",
                                     QStringLiteral("lista.fr3"));
}

// Reads the exported file as Latin-1 and splits it on CRLF, dropping the empty piece that the
// final line ending leaves, so each entry is one data row. A file that cannot be read gives an
// empty list.
QStringList csvLines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromLatin1(f.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Reports over the data module's datasets on a real member database: on the local file
// and (as tst_reportdata_db_server) through the Firebird server.
class TestReportData : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_out;

private Q_SLOTS:
    void initTestCase()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        // memberListOf1200 expects exactly this record count.
        m_db->create(1200);
        m_dm = std::make_unique<Tdm>();
        m_dm->setMemberDatabase(m_db->location());
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void memberListOf1200()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QCOMPARE(isc.recordCount(), 1200);
        ReportEngine engine(TemplateLoader::loadFile(QStringLiteral(ORVIA_SOURCE_DIR "/reports/Elenco iscritti.fr3")),
                            ReportDataSources::forDataModule(*m_dm));
        const QString pdf = m_out.filePath(QStringLiteral("elenco.pdf"));
        QVERIFY(PdfExporter().write(engine, pdf));

        // The sheet: A4 across with 10-mm margins; title 36 px on the first page, column
        // headings 22, rows 18, the total 28, the page footer's 22 kept free on every page.
        const double usable = (210 - 20) * TemplatePage::kPxPerMm;
        // Rows per page are rounded down. The first page loses room for the title, the column
        // headings and the footer; the other pages lose room only for the headings and the footer.
        const int first = int((usable - 36 - 22 - 22) / 18);
        const int other = int((usable - 22 - 22) / 18);
        // The first page holds first rows and each later page holds other rows, rounded up. If
        // first were 30 and other 33, the remaining 1170 rows would need 36 more pages, 37 in all,
        // with 1200 - 30 - 35 × 33 = 15 rows on the last.
        int pages = 1 + int(std::ceil(double(1200 - first) / other));
        const int onLast = 1200 - first - (pages - 2) * other;
        // The 28-px total goes after the last rows. When the headings, those rows and the total
        // don't fit above the footer, the total moves to a page of its own.
        if (22 + onLast * 18 + 28 > usable - 22)
            ++pages;
        QCOMPARE(engine.totalPages(), pages);
        // pdfinfo prints a "Pages:" line, and it must carry the same count the engine reported.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));

        // -f and -l limit pdftotext to the last page, -layout keeps the columns in place, and "-"
        // sends the text to standard output.
        const QString last = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pages), QStringLiteral("-l"),
                                                              QString::number(pages), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(last.contains(QStringLiteral("Pagina %1 di %1").arg(pages)), qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("Totale iscritti: 1200")));
        // ISC was opened ordered by COGN and NOME, and the report is expected to follow that
        // order. So dataset row 1199 is the last member printed, written as surname, a space, then
        // name.
        const QString lastMember = isc.valueAt(1199, isc.fieldIndex(QStringLiteral("COGN"))).toString() + QLatin1Char(' ')
            + isc.valueAt(1199, isc.fieldIndex(QStringLiteral("NOME"))).toString();
        QVERIFY2(last.contains(lastMember), qPrintable(lastMember));
        const QString firstPage = run(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-layout"),
                                                                   pdf, QStringLiteral("-")});
        QVERIFY(firstPage.contains(QStringLiteral("Pagina 1 di %1").arg(pages)));
        QVERIFY(firstPage.contains(isc.valueAt(0, isc.fieldIndex(QStringLiteral("COGN"))).toString()));
    }

    // The report must print the rows as ISC currently shows them, after the client-side sort and
    // filter. It must also leave the current row where it was and emit no currentRowChanged
    // signal.
    void readsTheShownRowsAndKeepsTheCursor()
    {
        Dataset &isc = m_dm->ISC;
        isc.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        isc.setSort(QStringLiteral("NOME"), true);
        isc.setFilter(QStringLiteral("[COGN]='C*' OR [COGN]='M*'"));
        isc.setFiltered(true);
        // These bounds only need the filter to keep some, but not all, of the rows.
        QVERIFY(isc.recordCount() > 20 && isc.recordCount() < 1200);
        isc.setCurrentRow(7);
        // Keeping the record's ID as well as the row index checks that row 7 still holds the same
        // record afterwards.
        const QVariant current = isc.value(QStringLiteral("ID"));
        // The spy starts after the row is set, so it counts only moves made while the report runs.
        QSignalSpy moved(&isc, &Dataset::currentRowChanged);

        const QStringList fields{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("ID")};
        ReportEngine engine(listOf({{QStringLiteral("ISC"), fields}}), ReportDataSources::forDataModule(*m_dm));
        const QString csv = m_out.filePath(QStringLiteral("vista.csv"));
        QVERIFY(CsvExporter().write(engine, csv));

        // Expected lines are built from the dataset in its shown order, with the fields joined by
        // ';' as the CSV export writes them.
        QStringList expected;
        for (int r = 0; r < isc.recordCount(); ++r) {
            QStringList row;
            for (const QString &f : fields)
                row << isc.valueAt(r, isc.fieldIndex(f)).toString();
            expected << row.join(QLatin1Char(';'));
        }
        QCOMPARE(csvLines(csv), expected);
        QCOMPARE(isc.currentRow(), 7);
        QCOMPARE(isc.value(QStringLiteral("ID")), current);
        QCOMPARE(moved.count(), 0);
        // Sort and filter are cleared because the other tests share the data module and its ISC
        // dataset.
        isc.setFiltered(false);
        isc.clearSort();
    }

    // SCU and CLA each get one band. The line count must equal both record counts together, and
    // the last line must start with the SIDI of CLA's last row, so the CLA rows follow the SCU
    // rows in dataset order.
    void schoolsAndClassesPrintTheirFields()
    {
        m_dm->SCU.open();
        m_dm->CLA.open();
        ReportEngine engine(listOf({{QStringLiteral("SCU"), {QStringLiteral("NOME"), QStringLiteral("DSREG")}},
                                    {QStringLiteral("CLA"), {QStringLiteral("SIDI"), QStringLiteral("GRA"), QStringLiteral("DEN")}}}),
                            ReportDataSources::forDataModule(*m_dm));
        const QString csv = m_out.filePath(QStringLiteral("scuole.csv"));
        QVERIFY(CsvExporter().write(engine, csv));
        const QStringList lines = csvLines(csv);
        QCOMPARE(lines.size(), m_dm->SCU.recordCount() + m_dm->CLA.recordCount());
        const Dataset &cla = m_dm->CLA;
        QCOMPARE(lines.last().section(QLatin1Char(';'), 0, 0),
                 cla.valueAt(cla.recordCount() - 1, cla.fieldIndex(QStringLiteral("SIDI"))).toString());
    }
};

QTEST_MAIN(TestReportData)
#include "tst_reportdata_db.moc"
