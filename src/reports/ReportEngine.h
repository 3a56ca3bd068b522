#pragma once

#include "reports/BandRenderer.h"
#include "reports/CompiledReport.h"
#include "reports/ExpressionContext.h"
#include "reports/PreparedPage.h"
#include "reports/PreparedReport.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportProgress.h"
#include "reports/ReportTemplate.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Lays a template out over its datasets, page by page. Layout is a pure function of
// the template and the rows: the preview, the printer and every export draw the
// pages this produces.
//
// Pages come one at a time from nextPage(), so a window can show the first page while
// the rest is still being laid out. A template that prints the page total (TotalPages#)
// is laid out twice: the first call to nextPage() runs the whole counting pass.
class ReportEngine : private ExpressionContext
{
public:
    // Throws ReportError when the template asks for data the sources do not offer.
    ReportEngine(const ReportTemplate &tpl, const ReportDataSources &sources);
    ~ReportEngine() override;

    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    // Called every few rows and after every page; returning false stops the run. It may let
    // the window process its events, but must not destroy the engine from there.
    void setProgressHandler(std::function<bool(const ReportProgress &)> handler) { m_progress = std::move(handler); }
    // The moment Date, Time and Now print; the start of the run unless set.
    void setNow(const QDateTime &now) { m_now = now; }

    bool twoPasses() const { return m_compiled.usesTotalPages; }
    // Runs the pass that counts the pages until it ends or `until` expires, so that a window
    // can turn its events between slices of it; true once it is over (at once for a report
    // that does not print its page total). nextPage() finishes it when it was not.
    bool countPages(const QDeadlineTimer &until);
    // The next finished page; false once there are no more (or the run was stopped).
    // Throws ReportError for an expression that fails on the data; the run is then over.
    bool nextPage(PreparedPage &page);
    bool atEnd() const { return m_phase == Phase::Done && m_ready.empty(); }
    bool wasStopped() const { return m_stopped; }
    // Known after the counting pass, or at the end of a single pass; -1 before.
    int totalPages() const { return m_totalPages; }
    int pagesProduced() const { return m_pagesProduced; }
    const QStringList &warnings() const { return m_compiled.warnings; }
    QString title() const;

    // Every page at once.
    PreparedReport runAll();

private:
    enum class Phase { Start, StartTemplatePage, MasterStart, Rows, MasterEnd, Summary, EndTemplatePage, Done };

    struct Accumulator
    {
        qint64 count = 0;
        double sum = 0;
        qlonglong intSum = 0;
        bool allIntegers = true;
        QVariant min;
        QVariant max;
    };

    // ExpressionContext
    QVariant fieldValue(const Expression::Node &field) override;
    QVariant variableValue(const Expression::Node &variable) override;
    QVariant aggregateValue(const Expression::Node &call) override;

    void beginPass(int pass);
    bool step();
    void reportProgress();

    const CompiledReport::Page &page() const { return m_compiled.pages[size_t(m_templatePage)]; }
    const CompiledReport::Master &master() const { return page().masters[size_t(m_master)]; }
    int masterRowCount() const;
    void setRow(int source, int row);

    void openPage();
    void finishPage(bool last);
    void newPage();
    void nextColumnOrPage();
    void reprintHeaders();
    double bandLeft(bool fullWidth) const;
    double bandWidth(bool fullWidth) const;

    void placeBand(int band, bool fullWidth = false, int depth = 0);
    void placeDataRow();
    void flushLabelRow();
    void processRow(int row);
    void openGroups(int from);
    void closeGroups(int from);

    void accumulate(int dataBand, bool pageScope);
    void resetAggregates(int container);
    void resetPageAggregates();

    std::shared_ptr<const ReportTemplate> m_template;
    ReportDataSources m_sources;
    CompiledReport m_compiled;
    BandRenderer m_renderer;
    std::function<bool(const ReportProgress &)> m_progress;
    QDateTime m_now;

    // Run.
    enum class Count { NotStarted, Running, Done };
    Count m_count = Count::NotStarted;
    int m_pass = 0;
    bool m_collect = true;
    bool m_sourcesOpen = false;
    bool m_stopped = false;
    int m_totalPages = -1;
    int m_pagesProduced = 0;
    int m_rowsTotal = 0;
    int m_rowsDone = 0;
    std::deque<PreparedPage> m_ready;
    std::vector<Accumulator> m_acc;
    std::vector<int> m_currentRow; // per source
    int m_variableDepth = 0;

    // Where the flow stands.
    Phase m_phase = Phase::Start;
    int m_templatePage = 0;
    int m_master = 0;
    int m_row = 0;

    // The page being filled.
    bool m_pageOpen = false;
    PreparedPage m_page;
    int m_pageNo = 0;
    double m_y = 0;
    double m_bottom = 0;
    double m_columnTop = 0;
    int m_column = 0;
    bool m_columnFresh = true; // nothing but headers in this column yet
    bool m_pageHasData = false;

    // The data band being printed.
    bool m_inRows = false;
    bool m_reprinting = false;
    int m_openGroups = 0;
    std::vector<QVariant> m_groupValues;
    int m_line = 0;
    int m_lineThrough = 0;
    int m_labelColumn = 0;
    double m_labelRowTop = 0;
    double m_labelRowHeight = 0;
};
