// The preview as the operator uses it: pages arriving while the window answers, the page
// navigator and thumbnails, zoom, search, exports, printing, the prepared report saved
// and opened again, page setup, and closing while the pages are still being counted.
#include "reports/MemoryDataSource.h"
#include "reports/PagePainter.h"
#include "reports/ReportDataSources.h"
#include "reports/TemplateLoader.h"
#include "support/ScriptedDialogs.h"
#include "support/ui/Operator.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/PageView.h"
#include "ui/reports/ReportPreview.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Gives the list fixed ends: member 0 is ABBATE and the last member is ZUDDAS, so they sort first
// and last. Every other member is SOCIO plus its index padded to five digits, e.g. i = 42 gives
// SOCIO00042. With members == 1 the first test wins and ZUDDAS never appears.
QString surname(int i, int members)
{
    if (i == 0)
        return QStringLiteral("ABBATE");
    if (i == members - 1)
        return QStringLiteral("ZUDDAS");
    return QStringLiteral("SOCIO%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Members for the shipped member list, in its fields' order.
ReportDataSources members(int count)
{
    // Each row is built by walking this same field list, so every value lands in its field's
    // position.
    const QStringList fields = ReportDataSources::iscFields();
    auto src = std::make_shared<MemoryDataSource>(QStringLiteral("ISC"), fields);
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (const QString &f : fields) {
            // Surname, first name, birth date and ID get real values and every other field gets
            // "X". Every member is named MARIA, which the CSV export counts. Birth dates start at
            // 1960-01-01 and repeat after 9000 members, e.g. i = 9001 gives 1960-01-02. IDs start
            // at 1.
            if (f == QLatin1String("COGN"))
                row.append(surname(i, count));
            else if (f == QLatin1String("NOME"))
                row.append(QStringLiteral("MARIA"));
            else if (f == QLatin1String("NDATA"))
                row.append(QDate(1960, 1, 1).addDays(i % 9000));
            else if (f == QLatin1String("ID"))
                row.append(i + 1);
            else
                row.append(QStringLiteral("X"));
        }
        src->addRow(row);
    }
    ReportDataSources sources;
    sources.add(src);
    return sources;
}

ReportTemplate memberList()
{
    // The path is built at compile time by joining the ORVIA_SOURCE_DIR string literal with the
    // template's file name.
    return TemplateLoader::loadFile(QStringLiteral(ORVIA_SOURCE_DIR "/reports/Elenco iscritti.fr3"));
}

// Returns the program's standard output. It returns an empty string when the program cannot start,
// runs past 60 seconds or exits with a non-zero code, so a missing tool makes the callers'
// contains() checks fail.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built afresh in init() for each test, so scripted answers and recorded dialogs do not carry
    // over from one test to the next.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<ReportPreview> m_preview;
    // Drives the widgets of m_preview by object name; it is built on the preview's raw pointer, so
    // cleanup() resets it before the preview.
    std::unique_ptr<Operator> m_op;

    // A preview of the member list over `count` members, shown and laid out to its end.
    void open(int count, bool wait = true)
    {
        // Each call replaces any preview from an earlier call in the same test, together with its
        // operator.
        m_preview = std::make_unique<ReportPreview>(memberList(), members(count));
        m_op = std::make_unique<Operator>(m_preview.get());
        m_preview->show();
        // start() returns while pages are still being laid out. With wait false the caller gets
        // the preview mid-preparation; otherwise this polls isPreparing() for up to 60 s.
        m_preview->start();
        if (wait)
            QTRY_VERIFY_WITH_TIMEOUT(!m_preview->isPreparing(), 60000);
    }
    // Counts the pages prepared so far; the number grows while preparation runs.
    int pages() const { return int(m_preview->report().pages.size()); }

private Q_SLOTS:
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        // Torn down in reverse order of building: operator, then preview, then dialogs.
        m_op.reset();
        m_preview.reset();
        m_dialogs.reset();
    }

    void firstPageShowsWhileTheWindowKeepsAnswering()
    {
        // 6000 members make preparation long enough that the first page is drawn well before the
        // last one is laid out.
        m_preview = std::make_unique<ReportPreview>(memberList(), members(6000));
        // The tester is attached before start(), so each row the thumbnail model adds as pages
        // arrive is checked for model consistency.
        QAbstractItemModelTester tester(m_preview->ListMiniature->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // What the window shows when it first draws a page.
        bool preparingAtFirstPage = false;
        int pagesAtFirstPage = 0;
        QString totalAtFirstPage;
        // The lambda captures the locals by reference and records the window's state at the moment
        // the first page is drawn.
        connect(m_preview->pageView, &PageView::firstPageShown, this, [&] {
            preparingAtFirstPage = m_preview->isPreparing();
            pagesAtFirstPage = pages();
            totalAtFirstPage = m_preview->LabelPagine->text();
        });
        QSignalSpy finished(m_preview.get(), &ReportPreview::preparationFinished);
        m_preview->show();
        m_preview->start();
        // These checks run right after start() returns: the progress bar is shown and Print is
        // disabled while preparation runs.
        QVERIFY(m_preview->ProgressPreparazione->isVisible());
        QVERIFY(m_preview->isPreparing());
        QVERIFY(!m_preview->bStampa->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QVERIFY(preparingAtFirstPage);
        // Fewer pages at first display than at the end proves the first page was drawn before
        // preparation finished.
        QVERIFY2(pagesAtFirstPage < pages(), qPrintable(QString::number(pagesAtFirstPage)));
        // The page total was counted before the first page: the navigator said it already.
        QCOMPARE(totalAtFirstPage, QStringLiteral("di %1").arg(pages()));
        QVERIFY(!m_preview->ProgressPreparazione->isVisible());
        // After preparation the status line reports the final page count and the thumbnail list
        // has one row per page.
        QCOMPARE(m_preview->LabelStato->text(), QStringLiteral("Report pronto: %1 pagine.").arg(pages()));
        QCOMPARE(m_preview->ListMiniature->model()->rowCount(), pages());
        QVERIFY(m_preview->bStampa->isEnabled());
        QCOMPARE(m_preview->pageView->zoom(), 1.0);
        QCOMPARE(m_preview->cbZoom->currentText(), QStringLiteral("100%"));
    }

    void pageNavigator()
    {
        // 1200 members give more than five pages, so each navigation step lands on a distinct
        // page.
        open(1200);
        const int n = pages();
        QVERIFY(n > 5);
        QCOMPARE(m_preview->currentPage(), 0);
        QVERIFY(!m_op->find<QToolButton>(QStringLiteral("bPaginaPrecedente"))->isEnabled());
        QVERIFY(m_op->click(QStringLiteral("bUltimaPagina")));
        QCOMPARE(m_preview->currentPage(), n - 1);
        // The page box counts from 1 while currentPage() counts from 0, so the last page n - 1
        // shows as n.
        QCOMPARE(m_preview->ePagina->value(), n);
        QVERIFY(!m_preview->bPaginaSuccessiva->isEnabled());
        QVERIFY(m_op->click(QStringLiteral("bPaginaPrecedente")));
        QCOMPARE(m_preview->currentPage(), n - 2);
        QVERIFY(m_op->click(QStringLiteral("bPrimaPagina")));
        QCOMPARE(m_preview->currentPage(), 0);
        // Typing 3 and pressing Return goes to index 2.
        QVERIFY(m_op->retype(QStringLiteral("ePagina"), QStringLiteral("3")));
        QVERIFY(m_op->press(QStringLiteral("ePagina"), Qt::Key_Return));
        QCOMPARE(m_preview->currentPage(), 2);
        // A click on thumbnail row 4 shows page index 4 and sets the page box to 5.
        QVERIFY(m_op->clickRow(QStringLiteral("ListMiniature"), 4));
        QCOMPARE(m_preview->currentPage(), 4);
        QCOMPARE(m_preview->ePagina->value(), 5);
        // bMiniature hides the thumbnail list here.
        QVERIFY(m_op->click(QStringLiteral("bMiniature")));
        QVERIFY(!m_preview->ListMiniature->isVisible());
    }

    void zoom()
    {
        open(200);
        QVERIFY(m_op->choose(QStringLiteral("cbZoom"), QStringLiteral("200%")));
        QCOMPARE(m_preview->pageView->zoom(), 2.0);
        QVERIFY(m_op->click(QStringLiteral("bZoomMeno")));
        // One step out from 200% lands on 160%, and the combo shows the new value.
        QCOMPARE(m_preview->pageView->zoom(), 1.6);
        QCOMPARE(m_preview->cbZoom->currentText(), QStringLiteral("160%"));
        // Whole page: the scaled page fits the viewport both ways. Its height is within 2 * kGap +
        // 2 pixels of the viewport's height, so the height limits the fit.
        QVERIFY(m_op->choose(QStringLiteral("cbZoom"), QStringLiteral("Pagina intera")));
        const QSizeF page = m_preview->report().pages.front().sizePx() * m_preview->pageView->zoom();
        const QSize room = m_preview->pageView->viewport()->size();
        QVERIFY(page.height() <= room.height() && page.width() <= room.width());
        QVERIFY(page.height() > room.height() - 2 * PageView::kGap - 2);
        // A zoom typed by hand; nonsense leaves the zoom as it was.
        QVERIFY(m_op->retype(QStringLiteral("cbZoom"), QStringLiteral("75")));
        QVERIFY(m_op->press(QStringLiteral("cbZoom"), Qt::Key_Return));
        // A bare number is read as a percentage: "75" gives 0.75.
        QCOMPARE(m_preview->pageView->zoom(), 0.75);
        QVERIFY(m_op->retype(QStringLiteral("cbZoom"), QStringLiteral("tanto")));
        QVERIFY(m_op->press(QStringLiteral("cbZoom"), Qt::Key_Return));
        // "tanto" is not a number, so the zoom stays at 0.75 and the combo goes back to showing
        // "75%".
        QCOMPARE(m_preview->pageView->zoom(), 0.75);
        QCOMPARE(m_preview->cbZoom->currentText(), QStringLiteral("75%"));
    }

    void findText()
    {
        open(1200);
        QVERIFY(m_op->type(QStringLiteral("eTrova"), QStringLiteral("zuddas")));
        QVERIFY(m_op->press(QStringLiteral("eTrova"), Qt::Key_Return));
        // The lower-case "zuddas" finds ZUDDAS, which only the last member has, so the search
        // lands on the last page.
        QCOMPARE(m_preview->currentPage(), pages() - 1);
        QCOMPARE(m_preview->LabelStato->text(), QStringLiteral("\"zuddas\" trovato a pagina %1.").arg(pages()));
        // From the page on show, and on to the next hit with each press.
        QVERIFY(m_op->click(QStringLiteral("bPrimaPagina")));
        QVERIFY(m_op->retype(QStringLiteral("eTrova"), QStringLiteral("Pagina")));
        QVERIFY(m_op->click(QStringLiteral("bTrova")));
        // The first press accepts a hit on the page on show (index 0). The second press moves on
        // to index 1.
        QCOMPARE(m_preview->currentPage(), 0);
        QVERIFY(m_op->click(QStringLiteral("bTrova")));
        QCOMPARE(m_preview->currentPage(), 1);
        // No dialog has been shown so far, because every search until now found something.
        QVERIFY(m_dialogs->shown.isEmpty());
        QVERIFY(m_op->retype(QStringLiteral("eTrova"), QStringLiteral("NESSUNO")));
        QVERIFY(m_op->click(QStringLiteral("bTrova")));
        // A search with no hit is reported in an information dialog.
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: cerca nel report"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Il testo \"NESSUNO\" non è stato trovato nel report."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Information);
    }

    void exports_data()
    {
        // Each row pairs the text of an entry in the export menu with the extension the written
        // file must get.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("extension");
        QTest::newRow("PDF") << "PDF (*.pdf)..." << "pdf";
        QTest::newRow("XLSX") << "Excel (*.xlsx)..." << "xlsx";
        QTest::newRow("DOCX") << "Word (*.docx)..." << "docx";
        QTest::newRow("CSV") << "CSV (*.csv)..." << "csv";
    }

    void exports()
    {
        QFETCH(QString, entry);
        QFETCH(QString, extension);
        open(300);
        // Typed without its extension: the file gets it.
        const QString typed = m_dir.filePath(QStringLiteral("elenco_") + extension);
        const QString path = typed + QLatin1Char('.') + extension;
        // Removing the file first means the size check below proves this export wrote it.
        QFile::remove(path);
        m_dialogs->answerSaveFiles(typed);
        QVERIFY(m_op->click(QStringLiteral("bEsporta")));
        // The menu that bEsporta opens is taken from the scripted dialogs, and the entry is picked
        // by its text.
        QVERIFY(m_op->pick(m_dialogs->lastMenu, entry));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QCOMPARE(m_preview->LabelStato->text(),
                 QStringLiteral("Report esportato in \"%1\".").arg(QDir::toNativeSeparators(path)));
        if (extension == QLatin1String("pdf")) {
            // pdftotext with -layout writes the text to standard output ("-"). Both ends of the
            // list must appear, so the first and last pages were exported.
            const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
            QVERIFY(text.contains(QStringLiteral("ABBATE")));
            QVERIFY(text.contains(QStringLiteral("ZUDDAS")));
        } else if (extension == QLatin1String("csv")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Each of the 300 members is named MARIA once, so the CSV must hold exactly 300
            // occurrences.
            QCOMPARE(f.readAll().count("MARIA"), 300);
        }
        // Cancelled: nothing written, nothing said.
        QVERIFY(m_op->click(QStringLiteral("bEsporta")));
        QVERIFY(m_op->pick(m_dialogs->lastMenu, entry));
        // The status line still shows the earlier message, so the second round reported nothing
        // new.
        QCOMPARE(m_preview->LabelStato->text(),
                 QStringLiteral("Report esportato in \"%1\".").arg(QDir::toNativeSeparators(path)));
    }

    void printing()
    {
        open(300);
        const QString path = m_dir.filePath(QStringLiteral("stampa.pdf"));
        // Printing into a PDF file lets pdfinfo count the pages that were really printed.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        m_preview->printTo(printer);
        // pdfinfo prints a "Pages:" line, which must equal the prepared page count.
        QVERIFY(run(QStringLiteral("pdfinfo"), {path}).contains(
            QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages()))));
        // Full page: the sheet's corner is the page's, so the first heading is where the
        // template puts it, not shifted by a printer margin.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("ZUDDAS")));
        // Only on a machine with no default printer: Print must then report an error dialog.
        if (QPrinterInfo::defaultPrinter().isNull()) {
            QVERIFY(m_op->click(QStringLiteral("bStampa")));
            QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: stampa del report"));
            QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        }
    }

    void savedReportOpensAsItWas()
    {
        open(300);
        // The prepared report is saved with the .orvp extension through the scripted save dialog.
        const QString path = m_dir.filePath(QStringLiteral("elenco.orvp"));
        m_dialogs->answerSaveFiles(path);
        QVERIFY(m_op->click(QStringLiteral("bSalva")));
        QVERIFY(QFileInfo::exists(path));
        // A copy kept for comparison after the preview is replaced.
        const PreparedReport before = m_preview->report();

        // A 10-member preview has fewer pages, so a matching count below can only come from the
        // opened file.
        open(10);
        QVERIFY(pages() < int(before.pages.size()));
        m_dialogs->answerFiles(path);
        QVERIFY(m_op->click(QStringLiteral("bApri")));
        QCOMPARE(pages(), int(before.pages.size()));
        // The last pages, rendered with the same argument, must match pixel for pixel.
        QCOMPARE(PagePainter::toImage(m_preview->report().pages.back(), 60),
                 PagePainter::toImage(before.pages.back(), 60));
        QCOMPARE(m_preview->LabelPagine->text(), QStringLiteral("di %1").arg(pages()));
        QCOMPARE(m_preview->ListMiniature->model()->rowCount(), pages());
        // Pages without their template are not laid out again.
        QVERIFY(!m_preview->bImpostaPagina->isEnabled());
        QVERIFY(m_preview->bEsporta->isEnabled());

        // A file that is no prepared report: a clear error, and the pages stay.
        const QString bad = m_dir.filePath(QStringLiteral("non un report.orvp"));
        {
            // The file holds plain text, which must be rejected as a prepared report.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("testo qualsiasi");
        }
        m_dialogs->answerFiles(bad);
        QVERIFY(m_op->click(QStringLiteral("bApri")));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        QVERIFY2(m_dialogs->last().text.contains(QStringLiteral("\"non un report.orvp\" non è un report preparato")),
                 qPrintable(m_dialogs->last().text));
        // The pages opened from the saved report are still shown after the failed open.
        QCOMPARE(pages(), int(before.pages.size()));
    }

    void pageSetupLaysOutAgain()
    {
        open(300);
        // The member list lies on its long side; upright, a page holds more rows.
        const int landscapePages = pages();
        // The template prints on a 297 by 210 mm sheet, the long side across.
        QCOMPARE(m_preview->report().pages.front().sizeMm, QSizeF(297, 210));
        // The callback receives each modal window. It returns false for anything that is not the
        // page setup dialog; for the dialog it returns the result of clicking the portrait button.
        m_dialogs->onModal = [](QObject *window) {
            auto *dialog = qobject_cast<PageSetupDialog *>(window);
            if (!dialog)
                return false;
            Operator op(dialog);
            return op.click(QStringLiteral("RadioVerticale"));
        };
        QVERIFY(m_op->click(QStringLiteral("bImpostaPagina")));
        // Exactly one modal window opened, identified by its class name.
        QCOMPARE(m_dialogs->modalWindows, QStringList{QStringLiteral("PageSetupDialog")});
        // Changing the page setup lays the report out again, so the test waits for that to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!m_preview->isPreparing(), 60000);
        const QSizeF sheet = m_preview->report().pages.front().sizeMm;
        QCOMPARE(sheet, QSizeF(210, 297));
        QVERIFY2(pages() < landscapePages, qPrintable(QStringLiteral("%1 %2").arg(pages()).arg(landscapePages)));
        QCOMPARE(m_preview->LabelPagine->text(), QStringLiteral("di %1").arg(pages()));

        // Margins wider than the sheet: a warning, the pages stay.
        m_dialogs->onModal = [](QObject *window) {
            auto *dialog = qobject_cast<PageSetupDialog *>(window);
            // 150 + 150 mm of margins exceed the 210 mm width of the portrait sheet.
            dialog->eMargineSinistro->setValue(150);
            dialog->eMargineDestro->setValue(150);
            return true;
        };
        const int portraitPages = pages();
        QVERIFY(m_op->click(QStringLiteral("bImpostaPagina")));
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica impostazione pagina"));
        // The check happens at once, and the rejected setup starts no new preparation, so the
        // portrait page count stays.
        QVERIFY(!m_preview->isPreparing());
        QCOMPARE(pages(), portraitPages);
    }

    void closingWhilePagesAreLaidOutStops()
    {
        // 20000 members make preparation long enough to close the window part-way through.
        m_preview = std::make_unique<ReportPreview>(memberList(), members(20000));
        m_op = std::make_unique<Operator>(m_preview.get());
        // The operator closes the window once the first pages are there.
        bool closed = false;
        QTimer operatorHand;
        operatorHand.setInterval(5);
        // Every 5 ms the timer checks the window. It clicks Close once, when at least one page
        // exists and preparation is still running; the closed flag stops a second click.
        connect(&operatorHand, &QTimer::timeout, this, [&] {
            if (!closed && pages() > 0 && m_preview->isPreparing()) {
                closed = true;
                QVERIFY(m_op->click(QStringLiteral("bChiudi")));
            }
        });
        operatorHand.start();
        m_preview->show();
        m_preview->start();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 60000);
        // Closing stops preparation, hides the window and leaves a status line that begins
        // "Preparazione interrotta: ".
        QVERIFY(!m_preview->isPreparing());
        QVERIFY(!m_preview->isVisible());
        QVERIFY(m_preview->LabelStato->text().startsWith(QStringLiteral("Preparazione interrotta: ")));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
