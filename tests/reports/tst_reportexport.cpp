/*
 * Lays out a 250-row in-memory ISC list through one template and checks each of the four exporters
 * on the result. The PDF is read back with the pdftotext, pdfinfo and pdffonts tools. XLSX and
 * DOCX files are opened as zip archives with ZipReader and their XML is parsed with
 * QXmlStreamReader, while CSV bytes are compared exactly. PdfExporter is given the engine itself
 * in one test and a prepared report elsewhere. The last test covers two failures: a missing
 * folder, where every exporter throws ReportError, and a write stopped through its progress
 * callback, which must leave an earlier file untouched and create no new one.
 */
#include "reports/CsvExporter.h"
#include "reports/DocxExporter.h"
#include "reports/MemoryDataSource.h"
#include "reports/PdfExporter.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateLoader.h"
#include "reports/XlsxExporter.h"
#include "support/ZipReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Name, birth date, fee and member number: a text, a date, a decimal and an integer column.
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.0" ReportOptions.Name="Prova esportazione">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PH" Height="20" Top="10" Width="718">
      <TfrxMemoView Name="H1" Left="0" Top="0" Width="300" Height="20" Font.Style="1" ParentFont="False" Frame.Typ="8" Text="Cognome e nome"/>
      <TfrxMemoView Name="H2" Left="300" Top="0" Width="100" Height="20" Text="Nato il"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="18" Top="40" Width="718" DataSetName="ISC">
      <TfrxMemoView Name="Nome" Left="0" Top="0" Width="300" Height="18" Text="[ISC.&#34;COGN&#34;] [ISC.&#34;NOME&#34;]"/>
      <TfrxMemoView Name="Nato" Left="300" Top="0" Width="100" Height="18" DisplayFormat.Kind="fkDateTime" DisplayFormat.FormatStr="dd/mm/yyyy" Text="[ISC.&#34;NDATA&#34;]"/>
      <TfrxMemoView Name="Quota" Left="400" Top="0" Width="100" Height="18" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[ISC.&#34;QUOTA&#34;]"/>
      <TfrxMemoView Name="Numero" Left="500" Top="0" Width="60" Height="18" HAlign="haRight" Text="[ISC.&#34;ID&#34;]"/>
      <TfrxMemoView Name="Note" Left="560" Top="0" Width="158" Height="18" Text="[ISC.&#34;NOTE&#34;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PF" Height="20" Top="100" Width="718">
      <TfrxMemoView Name="P" Left="418" Top="0" Width="300" Height="20" HAlign="haRight" Text="Pagina [Page#] di [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";

// Row 0 is ABBATE, row 249 is ZUDDAS, and the rest are SOCIO with a three-digit, zero-padded
// index, so row 7 is SOCIO007. The tests find the first and last rows by these two names.
QString surname(int i)
{
    return i == 0 ? QStringLiteral("ABBATE") : i == 249 ? QStringLiteral("ZUDDAS") : QStringLiteral("SOCIO%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Every row's NOME is MARIA except row 1, which is NICOLÒ and checks non-ASCII text. NDATA steps
// 50 days from 1 Jan 1960, so row 1 is 20 Feb and row 2 falls on 10 Apr in the leap year 1960.
// QUOTA is 12.5 plus the index and ID is 1000 plus it. Only row 2 has a NOTE, which holds a
// semicolon and double quotes to exercise CSV quoting.
ReportDataSources rows()
{
    auto src = std::make_shared<MemoryDataSource>(
        QStringLiteral("ISC"), QStringList{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("NDATA"),
                                           QStringLiteral("QUOTA"), QStringLiteral("ID"), QStringLiteral("NOTE")});
    for (int i = 0; i < 250; ++i) {
        src->addRow({surname(i), i == 1 ? QStringLiteral("NICOLÒ") : QStringLiteral("MARIA"), QDate(1960, 1, 1).addDays(i * 50),
                     12.5 + i, 1000 + i,
                     i == 2 ? QStringLiteral("a; b \"c\"") : QString()});
    }
    ReportDataSources s;
    s.add(src);
    return s;
}

PreparedReport prepared()
{
    return ReportEngine(TemplateLoader::loadBytes(kTemplate, QStringLiteral("prova.fr3")), rows()).runAll();
}

// Returns the program's standard output, or an empty string when the program fails to start, runs
// over 60 seconds or exits non-zero. A missing tool therefore fails the checks instead of hanging
// the test.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void pdfReadsBackWithEmbeddedFonts()
    {
        const QString path = m_dir.filePath(QStringLiteral("elenco.pdf"));
        ReportEngine engine(TemplateLoader::loadBytes(kTemplate, QStringLiteral("prova.fr3")), rows());
        // Straight from the engine, page by page.
        QVERIFY(PdfExporter().write(engine, path));
        // The name memo joins COGN and NOME with a space, which is the text searched for below,
        // NICOLÒ included.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("ABBATE MARIA")), qPrintable(text.left(500)));
        QVERIFY(text.contains(QStringLiteral("ZUDDAS MARIA")));
        QVERIFY(text.contains(QStringLiteral("SOCIO001 NICOLÒ")));
        const int pages = engine.totalPages();
        QVERIFY(pages > 1);
        // On the last page both footer numbers equal the engine's total, and pdfinfo must report
        // the same page count.
        QVERIFY(text.contains(QStringLiteral("Pagina %1 di %1").arg(pages)));
        QVERIFY(run(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));
        const QString fonts = run(QStringLiteral("pdffonts"), {path});
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
        // pdffonts output opens with two heading lines, which are skipped here. Every font row
        // after them must contain a whole-word "yes", as its embedded column shows for an embedded
        // font.
        for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2)) {
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QRegularExpression(QStringLiteral("\\byes\\b"))), qPrintable(line));
        }
    }

    void xlsxCellsHoldNumbersAsNumbers()
    {
        const QString path = m_dir.filePath(QStringLiteral("elenco.xlsx"));
        QVERIFY(XlsxExporter().write(prepared(), path));
        const ZipReader zip(path);
        QVERIFY(zip.ok());
        const QByteArray sheet = zip.entry(QStringLiteral("xl/worksheets/sheet1.xml"));
        QStringList shared;
        // Collects the text of every t element in sharedStrings.xml in order, so a list index
        // equals the number that a shared-string cell stores.
        QXmlStreamReader ss(zip.entry(QStringLiteral("xl/sharedStrings.xml")));
        while (ss.readNextStartElement() || !ss.atEnd()) {
            if (ss.isStartElement() && ss.name() == QLatin1String("t"))
                shared << ss.readElementText();
            else
                ss.readNext();
        }
        // Cells by reference: (type attribute, value).
        QMap<QString, QPair<QString, QString>> cells;
        QXmlStreamReader x(sheet);
        QString ref, type;
        // Each c element's r and t attributes are held until its v element arrives. A cell without
        // a t attribute gets an empty type, which is how a number is stored.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("c")) {
                ref = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
            } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
                cells.insert(ref, {type, x.readElementText()});
            }
        }
        QVERIFY(!x.hasError());
        // Find the row of the first member by its shared string.
        const int abbate = int(shared.indexOf(QStringLiteral("ABBATE MARIA")));
        QVERIFY(abbate >= 0);
        QString row;
        QString nameColumn;
        // The cell that holds ABBATE MARIA's string index gives the row. For a reference such as
        // A2, the leading letters are stripped, leaving row "2".
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            if (it.value() == qMakePair(QStringLiteral("s"), QString::number(abbate))) {
                row = it.key();
                row.remove(QRegularExpression(QStringLiteral("^[A-Z]+")));
                nameColumn = it.key().left(it.key().size() - row.size());
            }
        }
        QVERIFY(!row.isEmpty());
        QStringList numbers;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            // A cell is on that row when its reference ends with the row and everything before is
            // letters. With row "2", B2 counts but A12 does not, because "A1" holds a digit. Only
            // cells with an empty type, that is numbers, are collected.
            if (it.key().endsWith(row) && it.key().mid(0, it.key().size() - row.size()).contains(QRegularExpression(QStringLiteral("^[A-Z]+$")))
                && it.value().first.isEmpty())
                numbers << it.value().second;
        }
        // Birth date as a date serial, the fee and the number as plain numbers.
        QVERIFY2(numbers.contains(QStringLiteral("21916")), qPrintable(numbers.join(QLatin1Char(' ')))); // 1 Jan 1960
        QVERIFY(numbers.contains(QStringLiteral("12.5")));
        QVERIFY(numbers.contains(QStringLiteral("1000")));
        QVERIFY(shared.contains(QStringLiteral("ZUDDAS MARIA")));
        // The fee's formatted text "12,50" must not appear as a string. Its two decimals come from
        // a #,##0.00 number format in styles.xml instead.
        QVERIFY(!shared.contains(QStringLiteral("12,50")));
        QVERIFY(zip.entry(QStringLiteral("xl/styles.xml")).contains("#,##0.00"));
    }

    void docxIsAValidDocument()
    {
        const QString path = m_dir.filePath(QStringLiteral("elenco.docx"));
        const PreparedReport report = prepared();
        QVERIFY(DocxExporter().write(report, path));
        const ZipReader zip(path);
        QVERIFY(zip.ok());
        QVERIFY(zip.names().contains(QStringLiteral("[Content_Types].xml")));
        QVERIFY(zip.names().contains(QStringLiteral("word/document.xml")));
        // Every entry in the archive must parse without an XML error.
        for (const QString &name : zip.names()) {
            QXmlStreamReader x(zip.entry(name));
            while (!x.atEnd())
                x.readNext();
            QVERIFY2(!x.hasError(), qPrintable(name + QLatin1String(": ") + x.errorString()));
        }
        const QByteArray doc = zip.entry(QStringLiteral("word/document.xml"));
        int bands = 0;
        for (const PreparedPage &p : report.pages)
            bands += int(p.bands.size());
        // There is one table per prepared band, so the table count equals the bands summed over
        // all pages.
        QCOMPARE(int(doc.count("<w:tbl>")), bands);
        QVERIFY(doc.contains("ABBATE MARIA"));
        QVERIFY(doc.contains("ZUDDAS MARIA"));
        // Pages are separated by page breaks, one fewer than the pages, so 4 pages give 3 breaks.
        QCOMPARE(int(doc.count("w:type=\"page\"")), int(report.pages.size()) - 1);
    }

    void csvLinesAreTheDataRows()
    {
        const QString path = m_dir.filePath(QStringLiteral("elenco.csv"));
        QVERIFY(CsvExporter().write(prepared(), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // Dropping the final CRLF and splitting on LF leaves a CR at the end of every line but the
        // last, hence the "\r" in the expected lines. 250 lines means one line per data row, with
        // no heading or footer text.
        const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
        QCOMPARE(lines.size(), 250);
        // Fields follow the memos from left to right: the name, the date as dd/mm/yyyy, the fee
        // with a decimal comma, the ID, and the empty NOTE as nothing after the last ';'.
        QCOMPARE(lines.at(0), QByteArray("ABBATE MARIA;01/01/1960;12,50;1000;\r"));
        // Windows-1252, quoting only where a field needs it.
        QCOMPARE(lines.at(1), QByteArray("SOCIO001 NICOL\xD2;20/02/1960;13,50;1001;\r"));
        // Row 2's NOTE holds ';' and '"', so the field is wrapped in quotes and its inner quotes
        // are doubled.
        QCOMPARE(lines.at(2), QByteArray("SOCIO002 MARIA;10/04/1960;14,50;1002;\"a; b \"\"c\"\"\"\r"));
        QVERIFY(lines.at(249).startsWith("ZUDDAS MARIA;"));
    }

    void failuresLeaveNoFileBehind()
    {
        const PreparedReport report = prepared();
        // A folder that does not exist.
        const QString missing = m_dir.filePath(QStringLiteral("manca/elenco.pdf"));
        // The folder manca does not exist under the temporary folder, so every exporter has to
        // throw ReportError.
        QVERIFY_THROWS_EXCEPTION(ReportError, PdfExporter().write(report, missing));
        QVERIFY_THROWS_EXCEPTION(ReportError, XlsxExporter().write(report, m_dir.filePath(QStringLiteral("manca/e.xlsx"))));
        QVERIFY_THROWS_EXCEPTION(ReportError, DocxExporter().write(report, m_dir.filePath(QStringLiteral("manca/e.docx"))));
        QVERIFY_THROWS_EXCEPTION(ReportError, CsvExporter().write(report, m_dir.filePath(QStringLiteral("manca/e.csv"))));
        // The message names the file by its base name, not by the whole path.
        try {
            CsvExporter().write(report, missing);
        } catch (const ReportError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Impossibile scrivere il file \"elenco.pdf\"")));
        }
        // Stopped half way: the earlier file of that name is left as it was.
        const QString path = m_dir.filePath(QStringLiteral("fermato.pdf"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
        old.close();
        // The callback receives the pages done and the total, and stops the export by returning
        // false, here once two pages are done. write then returns false, and the file must still
        // hold "vecchio".
        QVERIFY(!PdfExporter().write(report, path, [](int done, int) { return done < 2; }));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("vecchio"));
        // When stopped at once, an XLSX export must leave no file at all.
        QVERIFY(!XlsxExporter().write(report, m_dir.filePath(QStringLiteral("fermato.xlsx")), [](int, int) { return false; }));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("fermato.xlsx"))));
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
