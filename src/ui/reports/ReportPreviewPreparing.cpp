// Laying a preview's pages out between the window's events.
#include "ui/reports/ReportPreview.h"

#include "reports/ReportEngine.h"
#include "ui/reports/PageThumbnailModel.h"
#include "ui/reports/PageView.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QToolButton>

namespace {

// How long the pages may keep the window from its events at a time.
constexpr int kSliceMs = 40;

// Groups digits the Italian way: 12345 becomes "12.345".
QString thousands(int n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

} // namespace

void ReportPreview::start()
{
    restart();
}

// Any running layout is stopped and the pages are emptied before a new engine is made over the
// current template and sources. A range of 0 to 0 makes the bar a busy indicator until
// showProgress gives it real numbers.
void ReportPreview::restart()
{
    stopPreparing();
    replacePages(PreparedReport());
    m_stopRequested = false;
    m_engine = std::make_unique<ReportEngine>(m_template, m_sources);
    m_report.title = m_engine->title();
    m_engine->setProgressHandler([this](const ReportProgress &p) { return onProgress(p); });
    m_progress = ReportProgress();
    ProgressPreparazione->setRange(0, 0);
    ProgressPreparazione->show();
    LabelStato->setText(QStringLiteral("Preparazione del report..."));
    updateCommands();
    updateNavigator();
    m_tick.start();
}

// The engine's progress handler only records the latest figures. Returning false once a stop is
// asked for lets the engine stop at its next step.
bool ReportPreview::onProgress(const ReportProgress &progress)
{
    m_progress = progress;
    return !m_stopRequested;
}

// With 500 rows, 2 passes, pass 2 and 200 rows done, the range is 0 to 1000 and the value is 200 +
// 500 = 700. The min keeps an overrun row count inside its own pass.
void ReportPreview::showProgress(const ReportProgress &p)
{
    const int rows = std::max(p.rowsTotal, 1);
    ProgressPreparazione->setRange(0, rows * std::max(p.passes, 1));
    ProgressPreparazione->setValue(std::min(rows, p.rowsDone) + (p.pass - 1) * rows);
    if (p.passes > 1 && p.pass == 1)
        LabelStato->setText(QStringLiteral("Conteggio delle pagine: riga %1 di %2...")
                                .arg(thousands(p.rowsDone), thousands(p.rowsTotal)));
    else
        LabelStato->setText(QStringLiteral("Preparazione della pagina %1: riga %2 di %3...")
                                .arg(thousands(int(m_report.pages.size()) + 1), thousands(p.rowsDone),
                                     thousands(p.rowsTotal)));
}

// m_inEngine blocks re-entry when events handled inside the engine fire the timer again. An
// unfinished page count uses up the slice, re-arms the timer and returns without laying out any
// page.
void ReportPreview::prepareSome()
{
    if (!m_engine || m_inEngine)
        return;
    QElapsedTimer slice;
    slice.start();
    bool added = false;
    bool more = true;
    m_inEngine = true;
    try {
        // The pass that counts the pages goes in slices too, the window's events between them.
        if (!m_engine->countPages(QDeadlineTimer(kSliceMs))) {
            m_inEngine = false;
            showProgress(m_progress);
            m_tick.start();
            return;
        }
        // Pages are taken one at a time until the 40 ms slice is used up or a stop is asked for.
        while (slice.elapsed() < kSliceMs && !m_stopRequested) {
            PreparedPage page;
            more = m_engine->nextPage(page);
            if (!more)
                break;
            m_report.pages.push_back(std::move(page));
            added = true;
        }
    } catch (...) {
        m_inEngine = false;
        if (added)
            pagesAdded();
        stopPreparing();
        LabelStato->setText(QStringLiteral("Preparazione interrotta da un errore."));
        throw;
    }
    m_inEngine = false;
    if (added)
        pagesAdded();
    // A requested stop or the engine's last page both end the run.
    if (m_stopRequested || !more) {
        finishPreparing();
        return;
    }
    showProgress(m_progress);
    m_tick.start();
}

void ReportPreview::pagesAdded()
{
    pageView->pagesChanged();
    m_thumbnails->pagesAdded();
    updateNavigator();
}

// The run also counts as stopped when the engine stopped itself. Resetting m_engine is what makes
// isPreparing false and lets updateCommands turn the commands back on.
void ReportPreview::finishPreparing()
{
    const bool stopped = m_stopRequested || (m_engine && m_engine->wasStopped());
    m_engine.reset();
    m_tick.stop();
    ProgressPreparazione->hide();
    const int pages = int(m_report.pages.size());
    LabelStato->setText(stopped ? QStringLiteral("Preparazione interrotta: %1 pagine.").arg(thousands(pages))
                                : pages == 1 ? QStringLiteral("Report pronto: 1 pagina.")
                                             : QStringLiteral("Report pronto: %1 pagine.").arg(thousands(pages)));
    updateCommands();
    updateNavigator();
    Q_EMIT preparationFinished();
}

// From outside the engine the run ends at once. From inside, it only sets the flag, and
// prepareSome ends the run after the engine returns.
void ReportPreview::stopPreparing()
{
    m_tick.stop();
    if (!m_engine)
        return;
    // From inside the engine (an error display shown by a step) the engine stops itself at
    // its next step and is let go when it has returned.
    m_stopRequested = true;
    if (!m_inEngine)
        finishPreparing();
}

// The view and the thumbnails hold a pointer to m_report.pages, so they are pointed at it again
// after the move. The old search hit is cleared because it refers to the old pages.
void ReportPreview::replacePages(PreparedReport report)
{
    m_report = std::move(report);
    m_hit = ReportFinder::Hit();
    pageView->setPages(&m_report.pages);
    m_thumbnails->setPages(&m_report.pages);
    updateNavigator();
}

// Laying out or writing turns off every command except the visibility of edit. Opening needs no
// pages, and page setup and editing also need the template.
void ReportPreview::updateCommands()
{
    const bool ready = !m_engine && !m_writing;
    const bool pages = !m_report.pages.empty();
    bStampa->setEnabled(ready && pages);
    bEsporta->setEnabled(ready && pages);
    bSalva->setEnabled(ready && pages);
    bApri->setEnabled(ready);
    bImpostaPagina->setEnabled(ready && m_hasTemplate);
    bModifica->setVisible(bool(designer));
    bModifica->setEnabled(ready && m_hasTemplate && !m_template.fileName.isEmpty());
}
