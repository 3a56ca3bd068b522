// A laid-out report kept in a file and read back, and text found in laid-out pages.
#include "reports/MemoryDataSource.h"
#include "reports/PagePainter.h"
#include "reports/PreparedReportFile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportFinder.h"
#include "reports/TemplateLoader.h"

#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A framed, filled heading in bold italics, a line and an ellipse on every page.
QByteArray templateText()
{
    // The data band prints COGN and QUOTA of dataset ISC, with QUOTA going through a numeric
    // display format. The page footer text begins with "Pagina", and the find test relies on that
    // to get exactly one hit per page.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.0" ReportOptions.Name="Prova">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PH" Height="40" Top="10" Width="718">
      <TfrxMemoView Name="T" Left="0" Top="0" Width="300" Height="20" Font.Style="3" Font.Height="-16" ParentFont="False" Frame.Typ="15" Fill.BackColor="12632256" Text="Elenco di prova"/>
      <TfrxLineView Name="L" Left="0" Top="30" Width="718" Height="0" Frame.Typ="4" Frame.Width="2"/>
      <TfrxShapeView Name="S" Left="600" Top="0" Width="30" Height="20" Shape="skEllipse"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="18" Top="60" Width="718" DataSetName="ISC">
      <TfrxMemoView Name="Nome" Left="0" Top="0" Width="300" Height="18" Text="[ISC.&#34;COGN&#34;]"/>
      <TfrxMemoView Name="Quota" Left="300" Top="0" Width="100" Height="18" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[ISC.&#34;QUOTA&#34;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PF" Height="20" Top="100" Width="718">
      <TfrxMemoView Name="P" Left="418" Top="0" Width="300" Height="20" HAlign="haRight" Text="Pagina [Page#] di [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";
}

PreparedReport prepared(int members)
{
    auto src = std::make_shared<MemoryDataSource>(QStringLiteral("ISC"),
                                                  QStringList{QStringLiteral("COGN"), QStringLiteral("QUOTA")});
    for (int i = 0; i < members; ++i)
        src->addRow({i == members - 1 ? QStringLiteral("ZUDDAS") : QStringLiteral("SOCIO%1").arg(i, 4, 10, QLatin1Char('0')),
                     12.5 + i});
    ReportDataSources sources;
    sources.add(src);
    return ReportEngine(TemplateLoader::loadBytes(templateText(), QStringLiteral("prova.fr3")), sources).runAll();
}

} // namespace

class TestPreparedReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void fileKeepsEveryPageAsDrawn()
    {
        // 150 rows give more than two pages, so the first and last pages checked below are
        // different pages.
        const PreparedReport report = prepared(150);
        QVERIFY(report.pages.size() > 2);
        const QString path = m_dir.filePath(QStringLiteral("elenco.orvp"));
        PreparedReportFile::save(report, path);
        const PreparedReport back = PreparedReportFile::load(path);
        QCOMPARE(back.title, report.title);
        QCOMPARE(back.pages.size(), report.pages.size());
        for (size_t p : {size_t(0), report.pages.size() - 1}) {
            QCOMPARE(back.pages[p].sizeMm, report.pages[p].sizeMm);
            QCOMPARE(back.pages[p].bands.size(), report.pages[p].bands.size());
            // Drawn the same, pixel for pixel.
            QCOMPARE(PagePainter::toImage(back.pages[p], 72), PagePainter::toImage(report.pages[p], 72));
        }
        // Items that shared a style still share one: a long report stays small in memory.
        const auto &first = back.pages[0].bands;
        const auto &last = back.pages.back().bands;
        // The check compares style pointers, not style contents, so loading must hand back one
        // shared style object rather than an equal copy per item. The second operand lets a first
        // page with fewer than two bands pass.
        QVERIFY(first.back().items.front().style.get() == last.back().items.front().style.get()
                || first.size() < 2);
        // Values stay what they were, for exports from an opened report.
        const PreparedItem &quota = back.pages[0].bands[1].items[1];
        QCOMPARE(quota.value, report.pages[0].bands[1].items[1].value);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A real file, saved from 40 members and read back as bytes, is the base that every
        // damaged case below is cut or patched from.
        QByteArray good;
        {
            const QString path = m_dir.filePath(QStringLiteral("good.orvp"));
            PreparedReportFile::save(prepared(40), path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            good = f.readAll();
        }
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a template") << templateText();
        // Keeping half the bytes gives a file that ends part way through its content.
        QTest::newRow("cut short") << good.left(good.size() / 2);
        QByteArray hugeCount = good;
        // The page count right after the magic, the version and the title.
        const int countAt = good.indexOf("ORVIA-PREPARED-REPORT") + 21 + 4;
        const quint32 titleBytes = qFromBigEndian<quint32>(good.constData() + countAt);
        // The four bytes right after the title, which hold the page count, become the largest
        // signed 32-bit number, and load must refuse the file.
        hugeCount.replace(countAt + 4 + int(titleBytes), 4, QByteArray("\x7f\xff\xff\xff", 4));
        QTest::newRow("absurd page count") << hugeCount;
    }

    // Each row's bytes are written to bad.orvp. load has to throw a ReportError whose text names
    // that file; if load returns normally the test fails, and any other exception type escapes the
    // test function.
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("bad.orvp"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        try {
            PreparedReportFile::load(path);
            QFAIL("a damaged file was read");
        } catch (const ReportError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("bad.orvp")), e.what());
        }
    }

    void findGoesOnAfterEachHitAndWraps()
    {
        const PreparedReport report = prepared(150);
        const int pages = int(report.pages.size());
        // Every page says "Pagina": one hit per page footer, in page order, then the first again.
        ReportFinder::Hit hit = ReportFinder::findNext(report.pages, QStringLiteral("pagina"));
        QCOMPARE(hit.page, 0);
        for (int p = 1; p < pages; ++p) {
            // Passing the previous hit makes the search start after it, so each call moves on by
            // one footer.
            hit = ReportFinder::findNext(report.pages, QStringLiteral("pagina"), hit);
            QCOMPARE(hit.page, p);
        }
        // After the last page's footer, the search wraps around to the first page.
        hit = ReportFinder::findNext(report.pages, QStringLiteral("pagina"), hit);
        QCOMPARE(hit.page, 0);
        // A text found once only comes back to itself.
        const ReportFinder::Hit last = ReportFinder::findNext(report.pages, QStringLiteral("zuddas"));
        QCOMPARE(last.page, pages - 1);
        // A hit carries the area of the found text, and that area must not be empty.
        QVERIFY(last.rect.width() > 0);
        const ReportFinder::Hit again = ReportFinder::findNext(report.pages, QStringLiteral("zuddas"), last);
        QCOMPARE(again.page, last.page);
        QCOMPARE(again.item, last.item);
        // A text that matches nothing, and an empty page list, both give a hit whose found() is
        // false.
        QVERIFY(!ReportFinder::findNext(report.pages, QStringLiteral("nessuno")).found());
        QVERIFY(!ReportFinder::findNext({}, QStringLiteral("x")).found());
    }
};

QTEST_MAIN(TestPreparedReport)
#include "tst_preparedreport.moc"
