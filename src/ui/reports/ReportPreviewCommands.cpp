// The preview's commands that print, write files and change the layout.
#include "ui/reports/ReportPreview.h"

#include "app/Dialogs.h"
#include "reports/CsvExporter.h"
#include "reports/DocxExporter.h"
#include "reports/PagePainter.h"
#include "reports/PdfExporter.h"
#include "reports/PreparedReportFile.h"
#include "reports/ReportError.h"
#include "reports/TemplateLoader.h"
#include "reports/XlsxExporter.h"
#include "ui/reports/PageSetupDialog.h"
#include "ui/reports/PageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

namespace {

const QString kCaptionStampa = QStringLiteral("Orvia Nova: stampa del report");
const QString kFilterPrepared = QStringLiteral("Report preparati (*.orvp)");

struct ExportFormat
{
    const char *caption;
    const char *extension;
    const char *filter;
};

const ExportFormat kFormats[] = {
    {"Esporta in PDF", "pdf", "Documenti PDF (*.pdf)"},
    {"Esporta in Excel", "xlsx", "Cartelle di lavoro Excel (*.xlsx)"},
    {"Esporta in Word", "docx", "Documenti Word (*.docx)"},
    {"Esporta in CSV", "csv", "File CSV separati da punto e virgola (*.csv)"},
};

// Builds a printer layout with no margins from a page's size in millimetres. The size is always
// passed upright and the orientation is carried separately, so a 297 x 210 page becomes a 210 x
// 297 size marked Landscape.
QPageLayout layoutFor(const PreparedPage &page)
{
    QSizeF mm = page.sizeMm;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (mm.width() > mm.height()) {
        mm = mm.transposed();
        orientation = QPageLayout::Landscape;
    }
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0));
}

// Adds the format's extension when the operator typed a name without it.
QString withExtension(const QString &path, const QString &extension)
{
    // The suffix comparison ignores case, so "vendite.PDF" is kept as it is, "vendite" becomes
    // "vendite.pdf" and "vendite.txt" becomes "vendite.txt.pdf".
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + extension;
}

} // namespace

// The name is the report's title, else the template file's base name, else "report", and it is
// placed in the user's documents folder. For example, a title "Nord/Sud" with extension "csv"
// gives "Nord_Sud.csv" there.
QString ReportPreview::suggestedPath(const QString &extension) const
{
    QString name = m_report.title.trimmed();
    if (name.isEmpty())
        name = QFileInfo(m_template.fileName).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("report");
    // Characters a file name cannot hold on the offices' machines.
    for (QChar &c : name) {
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(name + QLatin1Char('.') + extension);
}

// An empty report returns before the printer is touched. The first page's layout is set before the
// painter starts, so the first sheet already has that page's size. Each later page sets its own
// layout before newPage, so a report may mix sheet sizes and orientations.
void ReportPreview::printTo(QPrinter &printer)
{
    if (m_report.pages.empty())
        return;
    // The pages are drawn from the sheet's corner, as they were laid out.
    printer.setFullPage(true);
    printer.setDocName(m_report.title);
    printer.setPageLayout(layoutFor(m_report.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("La stampante \"%1\" non è disponibile: il report non è stato stampato")
                              .arg(printer.printerName()));
    // Printer dots per inch over 96: a 600 dpi printer gives a scale of 6.25.
    const double scale = printer.resolution() / 96.0;
    const int total = int(m_report.pages.size());
    ProgressPreparazione->setRange(0, total);
    ProgressPreparazione->show();
    QElapsedTimer pace;
    pace.start();
    for (int i = 0; i < total; ++i) {
        if (i > 0) {
            printer.setPageLayout(layoutFor(m_report.pages[size_t(i)]));
            printer.newPage();
        }
        PagePainter::paint(painter, m_report.pages[size_t(i)], scale);
        // The bar and label change at most every 100 ms. Processing events without user input lets
        // the window repaint but keeps clicks from starting another command in the middle of the
        // job.
        if (pace.elapsed() > 100) {
            ProgressPreparazione->setValue(i + 1);
            LabelStato->setText(QStringLiteral("Stampa della pagina %1 di %2...").arg(i + 1).arg(total));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            pace.restart();
        }
    }
    painter.end();
    ProgressPreparazione->hide();
}

// Does nothing while pages are being laid out or when there are none. It prints on the default
// printer without showing a printer dialog.
void ReportPreview::bStampaClick()
{
    if (m_engine || m_report.pages.empty())
        return;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        Dialogs::fail(kCaptionStampa, QStringLiteral("Su questo computer non è impostata una stampante predefinita:"
                                                     " il report non è stato stampato."));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    m_writing = true;
    updateCommands();
    // Its destructor runs whether printTo returns or throws, so m_writing is cleared and the
    // commands come back on in both cases. A ReportError still reaches the caller, and the status
    // text below is set only after a successful print.
    struct End
    {
        ReportPreview *p;
        ~End()
        {
            p->m_writing = false;
            p->ProgressPreparazione->hide();
            p->updateCommands();
        }
    } end{this};
    printTo(printer);
    LabelStato->setText(QStringLiteral("Report inviato alla stampante \"%1\".").arg(info.printerName()));
}

void ReportPreview::bEsportaClick()
{
    Dialogs::current().popupMenu(MenuEsporta, bEsporta->mapToGlobal(QPoint(0, bEsporta->height())));
}

// While m_writing is set, updateCommands turns off every command. The progress callback always
// returns true, so the export is never cut short from here. The result is whatever the exporter's
// write returns.
bool ReportPreview::writeWith(ReportExporter &exporter, const QString &path)
{
    m_writing = true;
    updateCommands();
    struct End
    {
        ReportPreview *p;
        ~End()
        {
            p->m_writing = false;
            p->ProgressPreparazione->hide();
            p->updateCommands();
        }
    } end{this};
    ProgressPreparazione->setRange(0, int(m_report.pages.size()));
    ProgressPreparazione->setValue(0);
    ProgressPreparazione->show();
    QElapsedTimer pace;
    pace.start();
    // The window repaints while the file is written; its commands wait for the end.
    return exporter.write(m_report, path, [&](int done, int total) {
        if (pace.elapsed() > 100) {
            ProgressPreparazione->setValue(done);
            LabelStato->setText(QStringLiteral("Esportazione della pagina %1 di %2...").arg(done).arg(total));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            pace.restart();
        }
        return true;
    });
}

// The kind picks both the row of kFormats (its rows follow the enum's order) and the exporter
// class. An empty path from the save dialog means it was cancelled, and nothing is written.
void ReportPreview::exportTo(ExportKind kind)
{
    if (m_engine || m_report.pages.empty())
        return;
    const ExportFormat &format = kFormats[int(kind)];
    const QString extension = QLatin1String(format.extension);
    QString path = Dialogs::current().saveFileName(QString::fromUtf8(format.caption), suggestedPath(extension),
                                                   QString::fromUtf8(format.filter));
    if (path.isEmpty())
        return;
    path = withExtension(path, extension);
    std::unique_ptr<ReportExporter> exporter;
    switch (kind) {
    case ExportKind::Pdf:
        exporter = std::make_unique<PdfExporter>();
        break;
    case ExportKind::Xlsx:
        exporter = std::make_unique<XlsxExporter>();
        break;
    case ExportKind::Docx:
        exporter = std::make_unique<DocxExporter>();
        break;
    case ExportKind::Csv:
        exporter = std::make_unique<CsvExporter>();
        break;
    }
    writeWith(*exporter, path);
    LabelStato->setText(QStringLiteral("Report esportato in \"%1\".").arg(QDir::toNativeSeparators(path)));
}

// The prepared pages are written as they are, with the prepared-report extension added when the
// typed name lacks it.
void ReportPreview::bSalvaClick()
{
    if (m_engine || m_report.pages.empty())
        return;
    QString path = Dialogs::current().saveFileName(QStringLiteral("Salva il report preparato"),
                                                   suggestedPath(PreparedReportFile::kExtension), kFilterPrepared);
    if (path.isEmpty())
        return;
    path = withExtension(path, PreparedReportFile::kExtension);
    PreparedReportFile::save(m_report, path);
    LabelStato->setText(QStringLiteral("Report salvato in \"%1\".").arg(QDir::toNativeSeparators(path)));
}

// This command needs no pages, only that no layout is running. The open dialog starts in the
// folder of the suggested path.
void ReportPreview::bApriClick()
{
    if (m_engine)
        return;
    const QString path = Dialogs::current().openFileName(
        QStringLiteral("Apri un report preparato"),
        QFileInfo(suggestedPath(PreparedReportFile::kExtension)).absolutePath(),
        kFilterPrepared + QStringLiteral(";;Tutti i file (*)"));
    if (path.isEmpty())
        return;
    // Read whole before anything on show is replaced: a bad file leaves the preview as it was.
    PreparedReport opened = PreparedReportFile::load(path);
    // From here m_report holds the opened pages, and the view and thumbnails point at them.
    replacePages(std::move(opened));
    // Pages without their template: they can be printed and exported, not laid out again.
    m_hasTemplate = false;
    setWindowTitle(QStringLiteral("Anteprima di stampa - %1").arg(QFileInfo(path).fileName()));
    LabelStato->setText(QStringLiteral("Report aperto: %1 pagine.").arg(m_report.pages.size()));
    // With m_hasTemplate false, updateCommands keeps page setup and editing off.
    updateCommands();
}

// Only the template's first page fills the dialog. The template stores width and height of the
// sheet as it is turned, so a landscape 297 x 210 page is given to the dialog upright as 210 x
// 297.
void ReportPreview::bImpostaPaginaClick()
{
    if (m_engine || !m_hasTemplate || m_template.pages.empty())
        return;
    const TemplatePage &first = m_template.pages.front();
    PageSetupDialog::Setup setup;
    setup.landscape = first.landscape;
    setup.paperMm = first.landscape ? QSizeF(first.paperHeight, first.paperWidth)
                                    : QSizeF(first.paperWidth, first.paperHeight);
    setup.marginsMm = QMarginsF(first.leftMargin, first.topMargin, first.rightMargin, first.bottomMargin);
    PageSetupDialog dialog(setup, this);
    if (!Dialogs::current().runModal(&dialog))
        return;
    setup = dialog.setup();
    // Whatever the dialog returns is set upright first and then turned if landscape is chosen, so
    // the width and height written back always match the orientation.
    const QSizeF portrait(std::min(setup.paperMm.width(), setup.paperMm.height()),
                          std::max(setup.paperMm.width(), setup.paperMm.height()));
    const QSizeF sheet = setup.landscape ? portrait.transposed() : portrait;
    // Each pair of margins must leave more than 10 mm of the sheet. On a sheet 210 mm wide,
    // margins of 100 and 100 make 200, which is at least 210 - 10, so the setup is refused.
    if (setup.marginsMm.left() + setup.marginsMm.right() >= sheet.width() - 10
        || setup.marginsMm.top() + setup.marginsMm.bottom() >= sheet.height() - 10) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica impostazione pagina"),
                      QStringLiteral("I margini sono più grandi del foglio: la pagina non è stata cambiata."));
        return;
    }
    // Every page of the template takes the new sheet; the file itself is not touched.
    for (TemplatePage &page : m_template.pages) {
        page.landscape = setup.landscape;
        page.paperWidth = sheet.width();
        page.paperHeight = sheet.height();
        page.paperSize = 256;
        page.leftMargin = setup.marginsMm.left();
        page.rightMargin = setup.marginsMm.right();
        page.topMargin = setup.marginsMm.top();
        page.bottomMargin = setup.marginsMm.bottom();
    }
    // The pages are laid out again from the start with the new sheet.
    restart();
}

// The designer call blocks until the designer is closed, and the template is then read back from
// its file. If loading throws, the assignment is not made, and the old template and pages stay.
void ReportPreview::bModificaClick()
{
    if (m_engine || !designer || m_template.fileName.isEmpty())
        return;
    const QString path = m_template.fileName;
    designer(path);
    // What was saved in the designer is what the preview shows.
    m_template = TemplateLoader::loadFile(path);
    restart();
}
