/*
 * Checks how ReportEngine lays out pages. The templates are small ones that memo, band and
 * makeTemplate write as XML, and the data is in-memory ISC rows made by members. Each test runs
 * the engine and reads the prepared pages back: band kinds and item texts through texts, and
 * geometry through checkNoOverlap, which the multi-page tests apply to every page. Other tests
 * load real template files, validate fields against the data module's datasets, follow progress
 * and stopping, and paint a page with PagePainter to sample its pixels.
 */
#include "data/Tdm.h"
#include "reports/MemoryDataSource.h"
#include "reports/PagePainter.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateLoader.h"
#include "support/ScriptedDialogs.h"

#include <QtTest>

namespace {

// Pixels per millimetre, used to turn paper sizes in mm into the px units of band and item
// rectangles.
constexpr double kPx = TemplatePage::kPxPerMm;

// Writes one memo element. Double quotes and angle brackets in the text become numeric entities so
// the text can sit inside the Text attribute. extra is pasted in unchanged, so callers must pass
// attributes already escaped. memo("H", 0, 0, 200, 20, "Intestazione") gives a TfrxMemoView named
// H, 200 by 20 px, at the band's origin.
QByteArray memo(const char *name, double left, double top, double width, double height, const QByteArray &text,
                const QByteArray &extra = QByteArray())
{
    QByteArray t = text;
    t.replace('"', "&#34;").replace('<', "&#60;").replace('>', "&#62;");
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" ")
               .arg(QLatin1String(name))
               .arg(left)
               .arg(top)
               .arg(width)
               .arg(height)
               .toUtf8()
        + extra + " Text=\"" + t + "\"/>";
}

// Writes one band element of the given tag around its memos, always 378 px wide. extra adds raw
// attributes such as DataSetName, Condition or Child.
QByteArray band(const char *tag, const char *name, double top, double height, const QByteArray &objects,
                const QByteArray &extra = QByteArray())
{
    return QStringLiteral("<%1 Name=\"%2\" Top=\"%3\" Height=\"%4\" Width=\"378\" ")
               .arg(QLatin1String(tag), QLatin1String(name))
               .arg(top)
               .arg(height)
               .toUtf8()
        + extra + ">" + objects + "</" + tag + ">\r\n";
}

// Wraps the bands in a single page with all four margins at 0, so the whole paper is usable.
// pageAttributes replaces the 100 by 100 mm default as a whole, and prova.fr3 is the name that
// error messages carry.
ReportTemplate makeTemplate(const QByteArray &bands, const QByteArray &pageAttributes = "PaperWidth=\"100\" PaperHeight=\"100\"")
{
    const QByteArray xml = "<TfrxReport Version=\"6.0\"><TfrxReportPage Name=\"Page1\" LeftMargin=\"0\" RightMargin=\"0\" "
                           "TopMargin=\"0\" BottomMargin=\"0\" "
        + pageAttributes + ">" + bands + "</TfrxReportPage></TfrxReport>";
    return TemplateLoader::loadBytes(xml, QStringLiteral("prova.fr3"));
}

// Rows of "ISC": a name, a school order, a region and a fee.
ReportDataSources members(int count, const std::function<QVariantList(int)> &row = {})
{
    auto src = std::make_shared<MemoryDataSource>(
        QStringLiteral("ISC"), QStringList{QStringLiteral("COGN"), QStringLiteral("GRADO"), QStringLiteral("REG"),
                                           QStringLiteral("QUOTA"), QStringLiteral("NOTE")});
    // Without a row function, row i is SOCIO(i+1) with empty GRADO, REG and NOTE and a QUOTA of
    // 10. A row function must return the five values in the order COGN, GRADO, REG, QUOTA, NOTE.
    for (int i = 0; i < count; ++i)
        src->addRow(row ? row(i) : QVariantList{QStringLiteral("SOCIO%1").arg(i + 1), QString(), QString(), 10, QString()});
    ReportDataSources s;
    s.add(src);
    return s;
}

// Collects the item texts of every band of one kind on a page, in band order and then item order.
QStringList texts(const PreparedPage &page, TemplateBand::Kind kind)
{
    QStringList out;
    for (const PreparedBand &b : page.bands) {
        if (b.kind != kind)
            continue;
        for (const PreparedItem &i : b.items)
            out << i.text;
    }
    return out;
}

// Does the same across all pages, in page order.
QStringList texts(const PreparedReport &r, TemplateBand::Kind kind)
{
    QStringList out;
    for (const PreparedPage &p : r.pages)
        out << texts(p, kind);
    return out;
}

// Holds a 20-px header, 20-px data rows numbered by [Line#], a footer counting MasterData1, and a
// 30-px page footer that needs the total page count.
const QByteArray kNumbered = band("TfrxPageHeader", "PH", 0, 20, memo("H", 0, 0, 200, 20, "Intestazione"))
    + band("TfrxMasterData", "MasterData1", 40, 20, memo("R", 0, 0, 200, 20, "Riga [Line#] [ISC.\"COGN\"]"), "DataSetName=\"ISC\"")
    + band("TfrxFooter", "F", 80, 20, memo("T", 0, 0, 200, 20, "Totale [COUNT(MasterData1)]"))
    + band("TfrxPageFooter", "PF", 120, 30, memo("P", 0, 0, 200, 30, "Pagina [Page#] di [TotalPages#]"));

// Every band lies above the page footer and clear of every other band.
void checkNoOverlap(const PreparedPage &page)
{
    // Without a page footer, the limit is the page's bottom edge.
    double footerTop = page.sizePx().height();
    for (const PreparedBand &b : page.bands) {
        if (b.kind == TemplateBand::Kind::PageFooter)
            footerTop = b.rect.top();
    }
    std::vector<QRectF> rects;
    for (const PreparedBand &b : page.bands) {
        if (b.kind == TemplateBand::Kind::PageFooter)
            continue;
        // A 0.01-px tolerance absorbs rounding in the floating-point layout. A failed check here
        // returns only from this helper, but it still marks the test as failed.
        QVERIFY2(b.rect.bottom() <= footerTop + 0.01,
                 qPrintable(QStringLiteral("page %1: %2 ends at %3, footer at %4").arg(page.number).arg(b.name).arg(b.rect.bottom()).arg(footerTop)));
        for (const PreparedItem &i : b.items)
            QVERIFY(i.rect.top() >= b.rect.top() - 0.01);
        // Bands that only touch share an edge, so their intersection has zero height and is not
        // valid. Only a real overlap fails this check.
        for (const QRectF &r : rects)
            QVERIFY2(!r.intersected(b.rect).isValid() || r.intersected(b.rect).height() < 0.01, qPrintable(b.name));
        rects.push_back(b.rect);
    }
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesFlowAndCountTheirTotal()
    {
        // 100 mm of paper: 16 rows of 20 px fit between the 20-px header and the 30-px footer.
        const int perPage = int((100 * kPx - 20 - 30) / 20);
        QCOMPARE(perPage, 16);
        // 50 rows at 16 per page need 4 pages: 16, 16, 16 and 2.
        ReportEngine engine(makeTemplate(kNumbered), members(50));
        // This template uses [TotalPages#] and is expected to need two passes. The plain list in
        // progressReportsAndStops is expected to need only one.
        QVERIFY(engine.twoPasses());
        PreparedPage first;
        QVERIFY(engine.nextPage(first));
        // The counting pass is over once the first page is out, and more pages are still to come.
        QCOMPARE(engine.totalPages(), 4);
        QVERIFY(!engine.atEnd());
        // The page already taken goes in first, then nextPage gives the rest until it returns
        // false.
        PreparedReport r;
        r.pages.push_back(first);
        PreparedPage p;
        while (engine.nextPage(p))
            r.pages.push_back(p);
        QCOMPARE(int(r.pages.size()), 4);
        const QList<int> rows{16, 16, 16, 2};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(texts(r.pages[size_t(i)], TemplateBand::Kind::PageFooter), QStringList{QStringLiteral("Pagina %1 di 4").arg(i + 1)});
            QCOMPARE(texts(r.pages[size_t(i)], TemplateBand::Kind::MasterData).size(), rows.at(i));
            QCOMPARE(texts(r.pages[size_t(i)], TemplateBand::Kind::PageHeader), QStringList{QStringLiteral("Intestazione")});
            checkNoOverlap(r.pages[size_t(i)]);
        }
        const QStringList data = texts(r, TemplateBand::Kind::MasterData);
        // [Line#] counts rows over the whole report, so the last row is numbered 50.
        QCOMPARE(data.first(), QStringLiteral("Riga 1 SOCIO1"));
        QCOMPARE(data.last(), QStringLiteral("Riga 50 SOCIO50"));
        // The footer with the count of 50 fits after the last 2 rows, on the fourth page.
        QCOMPARE(texts(r.pages.back(), TemplateBand::Kind::Footer), QStringList{QStringLiteral("Totale 50")});
    }

    void pageFooterNeverOverlapsGrowingRows()
    {
        // Rows that grow to many lines, and one taller than a whole page.
        const QByteArray bands = band("TfrxMasterData", "MasterData1", 40, 20,
                                      memo("R", 0, 0, 120, 20, "[ISC.\"NOTE\"]", "StretchMode=\"smActualHeight\"")
                                          + memo("Sotto", 0, 20, 120, 10, "sotto"),
                                      "DataSetName=\"ISC\" Stretched=\"True\"")
            + band("TfrxPageFooter", "PF", 120, 30, memo("P", 0, 0, 200, 30, "[Page#]"));
        // Row i gets (i * 7) % 23 words of notes, anywhere from none up to 22, while row 17 gets
        // 400, more than a page can hold. Every row keeps the memo Sotto 20 px below the top of
        // the growing memo.
        ReportEngine engine(makeTemplate(bands), members(40, [](int i) {
            const int words = i == 17 ? 400 : (i * 7) % 23;
            return QVariantList{QStringLiteral("S%1").arg(i), QString(), QString(), 0,
                                QStringLiteral("parola ").repeated(words).trimmed()};
        }));
        const PreparedReport r = engine.runAll();
        QVERIFY(r.pages.size() > 3);
        int rows = 0;
        for (const PreparedPage &p : r.pages) {
            checkNoOverlap(p);
            for (const PreparedBand &b : p.bands) {
                if (b.kind != TemplateBand::Kind::MasterData)
                    continue;
                ++rows;
                // What lay below the growing memo moved down with it.
                QVERIFY(b.items.at(1).rect.top() >= b.items.at(0).rect.bottom() - 0.01
                        || b.items.at(1).rect.top() >= b.rect.bottom() - 10.01);
            }
        }
        // The MasterData bands over all pages must number exactly 40, one per row, even though row
        // 17 is taller than a page.
        QCOMPARE(rows, 40);
    }

    void groupTotalsResetPerGroup()
    {
        // Outer groups by region, inner by school order; footers pair with headers inside out.
        const QByteArray bands =
            band("TfrxGroupHeader", "GReg", 10, 20, memo("HR", 0, 0, 200, 20, "[ISC.\"REG\"]"), "Condition=\"ISC.&#34;REG&#34;\"")
            + band("TfrxGroupHeader", "GGrado", 30, 20, memo("HG", 0, 0, 200, 20, "[ISC.\"GRADO\"]"), "Condition=\"&#60;ISC.&#34;GRADO&#34;&#62;\"")
            + band("TfrxMasterData", "MasterData1", 50, 20, memo("R", 0, 0, 200, 20, "[Line]/[Line#]"), "DataSetName=\"ISC\"")
            + band("TfrxGroupFooter", "FGrado", 70, 20, memo("FG", 0, 0, 300, 20, "[ISC.\"GRADO\"] [COUNT(MasterData1)] [SUM(<ISC.\"QUOTA\">, MasterData1)]"))
            + band("TfrxGroupFooter", "FReg", 90, 20, memo("FR", 0, 0, 300, 20, "[ISC.\"REG\"] [COUNT(MasterData1)]"))
            + band("TfrxReportSummary", "S", 110, 20, memo("S", 0, 0, 300, 20, "Totale [COUNT(MasterData1)] [MAX(<ISC.\"QUOTA\">)]"));
        // Each pair is (REG, GRADO) for a row: X A, X A, X B, Y B, Y B. QUOTA is 10 times the row
        // number counted from 1, so it runs from 10 to 50.
        const QList<QStringList> data{{"X", "A"}, {"X", "A"}, {"X", "B"}, {"Y", "B"}, {"Y", "B"}};
        ReportEngine engine(makeTemplate(bands, "PaperWidth=\"100\" PaperHeight=\"297\""), members(5, [&](int i) {
            return QVariantList{QStringLiteral("S%1").arg(i), data.at(i).at(1), data.at(i).at(0), (i + 1) * 10, QString()};
        }));
        const PreparedReport r = engine.runAll();
        // Traced: GRADO A under X covers rows 1 and 2, count 2, sum 10 + 20 = 30. B under X is row
        // 3, count 1, sum 30. X closes with 3. B under Y covers rows 4 and 5, count 2, sum 40 + 50
        // = 90. Y closes with 2. Each inner footer comes before its outer one.
        QCOMPARE(texts(r, TemplateBand::Kind::GroupFooter),
                 (QStringList{"A 2 30", "B 1 30", "X 3", "B 2 90", "Y 2"}));
        // GRADO stays B from row 3 to row 4, yet its header repeats under Y because the outer
        // group changed.
        QCOMPARE(texts(r, TemplateBand::Kind::GroupHeader), (QStringList{"X", "A", "B", "Y", "B"}));
        // [Line] restarts in each inner group, while [Line#] keeps counting across the whole
        // report.
        QCOMPARE(texts(r, TemplateBand::Kind::MasterData), (QStringList{"1/1", "2/2", "1/3", "1/4", "2/5"}));
        // The summary counts all 5 rows. MAX has no band argument here and gives the highest fee,
        // 50.
        QCOMPARE(texts(r, TemplateBand::Kind::ReportSummary), QStringList{QStringLiteral("Totale 5 50")});
    }

    void labelsLandInTheirCells()
    {
        // Loads a real label template from the source tree and fills 30 rows with only COGN set.
        // That must give one full page of 24 labels and a second page of 6.
        const ReportTemplate tpl = TemplateLoader::loadFile(QStringLiteral(ORVIA_SOURCE_DIR "/reports/Etichette indirizzi 3x8.fr3"));
        const QStringList fields = ReportDataSources::iscFields();
        auto src = std::make_shared<MemoryDataSource>(QStringLiteral("ISC"), fields);
        for (int i = 0; i < 30; ++i) {
            QVariantList row;
            for (const QString &f : fields)
                row << (f == QLatin1String("COGN") ? QVariant(QStringLiteral("SOCIO%1").arg(i)) : QVariant());
            src->addRow(row);
        }
        ReportDataSources sources;
        sources.add(src);
        const PreparedReport r = ReportEngine(tpl, sources).runAll();
        QCOMPARE(int(r.pages.size()), 2);
        // Label cells are 70 mm wide and 37 mm apart down the page, and the first row sits 0.5 mm
        // from the top.
        const double width = 70 * kPx;
        const double pitch = 37 * kPx;
        int label = 0;
        for (const PreparedPage &p : r.pages) {
            int onPage = 0;
            for (const PreparedBand &b : p.bands) {
                QCOMPARE(b.items.at(0).text, QStringLiteral("SOCIO%1 ").arg(label));
                // Labels run across, then down. Cell 4 is column 1, row 1, so it sits 70 mm from
                // the left and 0.5 + 37 mm from the top. The cell count starts over at 24 on the
                // next page.
                const int cell = label % 24;
                QVERIFY2(qAbs(b.rect.left() - (cell % 3) * width) < 0.1, qPrintable(QString::number(b.rect.left())));
                QVERIFY2(qAbs(b.rect.top() - (0.5 * kPx + (cell / 3) * pitch)) < 0.5, qPrintable(QString::number(b.rect.top())));
                ++label;
                ++onPage;
            }
            QCOMPARE(onPage, p.number == 1 ? 24 : 6);
        }
    }

    void refusesFieldsTheDatasetsDoNotOffer_data()
    {
        // Each data row pairs a template with the text its refusal must contain.
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // Builds a master band on dataset ds whose single memo, M, prints the given text.
        auto data = [](const char *ds, const QByteArray &text) {
            return band("TfrxMasterData", "MasterData1", 10, 20, memo("M", 0, 0, 100, 20, text),
                        QByteArray("DataSetName=\"") + ds + "\"");
        };
        QTest::newRow("member fields") << data("ISC", "[ISC.\"COGN\"] [ISC.\"PAGANTE\"] [ISC.\"L8\"]") << QString();
        QTest::newRow("class fields") << data("CLA", "[CLA.\"SIDI\"] [CLA.\"GRA\"] [CLA.\"DEN\"]") << QString();
        QTest::newRow("school fields") << data("SCU", "[SCU.\"NOME\"] [SCU.\"DSREG\"]") << QString();
        // The data module's ISC and SCU sources must refuse these fields, whether they are written
        // bare or inside angle brackets.
        QTest::newRow("member NAS") << data("ISC", "[ISC.\"NAS\"]") << QStringLiteral("ISC.\"NAS\"");
        QTest::newRow("school UFF") << data("SCU", "[<SCU.\"UFF\">]") << QStringLiteral("SCU.\"UFF\"");
        // Fields inside a highlight condition are checked as well as those in the memo text.
        QTest::newRow("NAS in a highlight") << band("TfrxMasterData", "MasterData1", 10, 20,
                                                    memo("M", 0, 0, 100, 20, "x", "Highlight.Condition=\"&#60;ISC.&#34;NAS&#34;&#62; = 'N'\""),
                                                    "DataSetName=\"ISC\"")
                                            << QStringLiteral("ISC.\"NAS\"");
        // An unknown dataset must be named in quotes, and a bad expression must be named by its
        // object, M.
        QTest::newRow("unknown dataset") << data("UTN", "x") << QStringLiteral("\"UTN\"");
        QTest::newRow("bad expression") << data("ISC", "[IIF(1)]") << QStringLiteral("oggetto M");
    }

    void refusesFieldsTheDatasetsDoNotOffer()
    {
        QFETCH(QByteArray, bands);
        QFETCH(QString, refusal);
        ScriptedDialogs dialogs;
        Tdm dm;
        // The template is loaded outside the try block, so only the engine's constructor is
        // expected to refuse it. A refusal message must also begin with the template's name.
        const ReportTemplate tpl = makeTemplate(bands);
        try {
            ReportEngine engine(tpl, ReportDataSources::forDataModule(dm));
            QVERIFY2(refusal.isEmpty(), "accepted");
        } catch (const ReportError &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().startsWith(QStringLiteral("Modello \"prova.fr3\"")), qPrintable(e.message()));
        }
    }

    void progressReportsAndStops()
    {
        const QByteArray bands = band("TfrxMasterData", "MasterData1", 10, 20, memo("R", 0, 0, 100, 20, "[ISC.\"COGN\"]"),
                                      "DataSetName=\"ISC\"");
        QList<ReportProgress> seen;
        {
            ReportEngine engine(makeTemplate(bands), members(1000));
            engine.setProgressHandler([&](const ReportProgress &p) {
                seen << p;
                return true;
            });
            QVERIFY(!engine.twoPasses());
            PreparedPage p;
            QVERIFY(engine.nextPage(p));
            QCOMPARE(p.number, 1);
            // After nextPage has handed out page 1, runAll gives only the pages that remain, so
            // they number one less than totalPages.
            const PreparedReport rest = engine.runAll();
            QCOMPARE(int(rest.pages.size()) + 1, engine.totalPages());
        }
        QVERIFY(!seen.isEmpty());
        // The last progress report covers all 1000 rows.
        QCOMPARE(seen.last().rowsTotal, 1000);
        QCOMPARE(seen.last().rowsDone, 1000);

        ReportEngine stopped(makeTemplate(bands), members(1000));
        // The handler returns false once two pages are done, which stops the run. wasStopped is
        // then set and no more than 2 pages come back.
        stopped.setProgressHandler([](const ReportProgress &p) { return p.pagesDone < 2; });
        const PreparedReport r = stopped.runAll();
        QVERIFY(stopped.wasStopped());
        QVERIFY(r.pages.size() <= 2);
    }

    void columnsNewPagesChildrenAndStretch()
    {
        // Two page columns; each group on a new page; a child band under every row.
        const QByteArray bands =
            band("TfrxGroupHeader", "G", 10, 20, memo("HG", 0, 0, 100, 20, "[ISC.\"GRADO\"]"),
                 "Condition=\"ISC.&#34;GRADO&#34;\" StartNewPage=\"True\"")
            + band("TfrxMasterData", "MasterData1", 30, 30,
                   memo("R", 0, 0, 100, 15, "[ISC.\"NOTE\"]", "StretchMode=\"smActualHeight\"") + memo("B", 0, 15, 100, 15, "sotto"),
                   "DataSetName=\"ISC\" Stretched=\"True\" Child=\"Figlia\"")
            + band("TfrxChild", "Figlia", 60, 10, memo("C", 0, 0, 100, 10, "figlia [ISC.\"COGN\"]"));
        // The page holds two 50-mm columns on 100 mm of paper. Rows 0 to 24 are grade A and rows
        // 25 to 29 are grade B; only row 0 has a ten-word note, while the others say "breve".
        ReportEngine engine(makeTemplate(bands, "PaperWidth=\"100\" PaperHeight=\"100\" Columns=\"2\" ColumnWidth=\"50\""),
                            members(30, [](int i) {
                                return QVariantList{QStringLiteral("S%1").arg(i), i < 25 ? QStringLiteral("A") : QStringLiteral("B"),
                                                    QString(), 0, i == 0 ? QStringLiteral("uno due tre quattro cinque sei sette otto nove dieci")
                                                                         : QStringLiteral("breve")};
                            }));
        const PreparedReport r = engine.runAll();
        const double column = 50 * kPx;
        bool secondColumnUsed = false;
        for (const PreparedPage &p : r.pages) {
            checkNoOverlap(p);
            for (size_t i = 0; i < p.bands.size(); ++i) {
                const PreparedBand &b = p.bands[i];
                // Every band must start at the left edge of one of the two columns.
                QVERIFY(qAbs(b.rect.left()) < 0.01 || qAbs(b.rect.left() - column) < 0.01);
                secondColumnUsed = secondColumnUsed || b.rect.left() > 1;
                // Each data row must be followed directly by its Figlia child band, whose top
                // equals the row's bottom.
                if (b.kind == TemplateBand::Kind::MasterData) {
                    QCOMPARE(p.bands[i + 1].kind, TemplateBand::Kind::Child);
                    QCOMPARE(p.bands[i + 1].rect.top(), b.rect.bottom());
                }
            }
        }
        QVERIFY(secondColumnUsed);
        const QStringList children = texts(r, TemplateBand::Kind::Child);
        QCOMPARE(children.size(), 30);
        QCOMPARE(children.first(), QStringLiteral("figlia S0"));
        QCOMPARE(children.last(), QStringLiteral("figlia S29"));
        // Group B starts a page of its own.
        const PreparedPage *pageOfB = nullptr;
        // pageOfB ends up as the last page with a B group header. Because B starts a new page,
        // that header must open the page.
        for (const PreparedPage &p : r.pages) {
            if (texts(p, TemplateBand::Kind::GroupHeader).contains(QStringLiteral("B")))
                pageOfB = &p;
        }
        QVERIFY(pageOfB);
        QCOMPARE(pageOfB->bands.front().kind, TemplateBand::Kind::GroupHeader);
        // The first row grew to hold its ten words, and the memo below it moved down.
        const PreparedBand &grown = r.pages.front().bands.at(1);
        QVERIFY(grown.rect.height() > 30);
        QCOMPARE(grown.items.at(1).rect.top(), grown.items.at(0).rect.bottom());
        QVERIFY(grown.items.at(0).lines.size() > 1);
    }

    void paintedPageShowsFillsAndText()
    {
        const QByteArray bands = band("TfrxMasterData", "MasterData1", 10, 20,
                                      memo("R", 0, 0, 300, 20, "[ISC.\"COGN\"]",
                                           "Highlight.Condition=\"&#60;Line#&#62; mod 2 = 0\" Highlight.Color=\"255\" Frame.Typ=\"8\" Frame.Color=\"16711680\""),
                                      "DataSetName=\"ISC\"");
        // There are two rows, and Line# counts from 1, so only the second row meets "mod 2 = 0"
        // and takes the highlight colour.
        const PreparedReport r = ReportEngine(makeTemplate(bands), members(2)).runAll();
        // The page is painted at 96 dpi. The sampled points all lie at x 250, inside the 300-wide
        // memo: one in row one, one on its bottom frame edge, and one in row two.
        const QImage img = PagePainter::toImage(r.pages.front(), 96);
        // Row 2 is shaded red, row 1 is not; the frame's bottom line (smoothed over two pixels) is blue.
        QCOMPARE(QColor(img.pixel(250, 30)), QColor(Qt::red));
        QCOMPARE(QColor(img.pixel(250, 10)), QColor(Qt::white));
        const QColor line(img.pixel(250, 19));
        QVERIFY2(line.blue() > 200 && line.red() < 160 && line.green() < 160, qPrintable(line.name()));
        // Some dark pixels where the name is written.
        int dark = 0;
        // Counts pixels with a gray level under 100 in the top-left 100 by 18 area of the first
        // row. More than 20 of them means the name was drawn.
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 18; ++y)
                dark += qGray(img.pixel(x, y)) < 100;
        QVERIFY(dark > 20);
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
