/*
 * Lays out a report template page by page over its data sources as a resumable state machine. step
 * advances one small unit, a phase change or one data row, and nextPage runs steps until a
 * finished page is queued in m_ready. countPages runs first; when the template needs two passes,
 * it lays out a whole first pass only to count pages, then restarts for the second pass, which
 * keeps pages. m_renderer renders bands and calls back into fieldValue, variableValue and
 * aggregateValue, which read the current row per source and the accumulators kept here.
 */
#include "reports/ReportEngine.h"

#include "reports/ExpressionEvaluator.h"
#include "reports/ValueFormatter.h"

#include <QFileInfo>

namespace {

constexpr double kPx = TemplatePage::kPxPerMm;

// Null equals only null; other values are compared as the expression evaluator compares them, so a
// group also changes when its value turns null or back.
bool sameGroupValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return ExpressionEvaluator::compare(a, b) == 0;
}

QString folderOf(const QString &file)
{
    // Empty for a template that has no file name, so the renderer gets an empty folder.
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

// The template is copied, and the compiled report is built from that copy, not from tpl.
ReportEngine::ReportEngine(const ReportTemplate &tpl, const ReportDataSources &sources)
    : m_template(std::make_shared<ReportTemplate>(tpl))
    , m_sources(sources)
    , m_compiled(CompiledReport::compile(*m_template, m_sources))
    , m_renderer(folderOf(tpl.fileName))
    , m_now(QDateTime::currentDateTime())
{
    // One accumulator per aggregate the compiler found, indexed by the aggregate's slot, and one
    // current row per source, all starting at 0.
    m_acc.resize(m_compiled.aggregates.size());
    m_currentRow.assign(size_t(m_sources.size()), 0);
}

ReportEngine::~ReportEngine()
{
    // Only when a run began and was not carried to its end, because nextPage clears m_sourcesOpen
    // after it has called endRun itself.
    if (!m_sourcesOpen)
        return;
    for (int i = 0; i < m_sources.size(); ++i) {
        try {
            m_sources.at(i)->endRun();
        } catch (...) {
            // Leaving the operator's row where it was is best effort once the run is gone.
        }
    }
}

QString ReportEngine::title() const
{
    // The template's own report name wins; otherwise the file's base name is used, so a file named
    // Elenco.frx gives Elenco, and an unnamed template gives "Report".
    const QString name = m_template->root.attribute(QStringLiteral("ReportOptions.Name")).trimmed();
    if (!name.isEmpty())
        return name;
    return m_template->fileName.isEmpty() ? QStringLiteral("Report") : QFileInfo(m_template->fileName).completeBaseName();
}

PreparedReport ReportEngine::runAll()
{
    PreparedReport r;
    r.title = title();
    PreparedPage p;
    // p is reused after being moved from, because nextPage assigns it whole each time.
    while (nextPage(p))
        r.pages.push_back(std::move(p));
    return r;
}

// ------------------------------------------------------------------ passes

void ReportEngine::beginPass(int pass)
{
    m_pass = pass;
    // In a two-pass run, the first pass lays pages out only to count them, and nothing is kept
    // until pass 2.
    m_collect = !twoPasses() || pass == 2;
    m_phase = Phase::StartTemplatePage;
    m_templatePage = 0;
    m_master = 0;
    m_row = 0;
    m_pageNo = 0;
    m_pageOpen = false;
    m_inRows = false;
    m_rowsDone = 0;
    // Every counter and accumulator is reset, so pass 2 starts from exactly the state pass 1
    // started from.
    m_acc.assign(m_compiled.aggregates.size(), Accumulator());
    m_currentRow.assign(size_t(m_sources.size()), 0);
    m_rowsTotal = 0;
    // The row total for progress adds each master's rows: from its data source when it has one,
    // otherwise from the data band's own rowCount.
    for (size_t p = 0; p < m_compiled.pages.size(); ++p) {
        for (const CompiledReport::Master &m : m_compiled.pages[p].masters) {
            const TemplateBand &b = *m_compiled.pages[p].bands[size_t(m.data)].source;
            m_rowsTotal += m.source >= 0 ? m_sources.at(m.source)->rowCount() : b.rowCount;
        }
    }
}

bool ReportEngine::countPages(const QDeadlineTimer &until)
{
    if (m_count == Count::Done)
        return true;
    // The first call opens every source with beginRun and starts pass 1. With a single pass there
    // is nothing to count, and nextPage does all the work.
    if (m_count == Count::NotStarted) {
        for (int i = 0; i < m_sources.size(); ++i)
            m_sources.at(i)->beginRun();
        m_sourcesOpen = true;
        beginPass(1);
        if (!twoPasses()) {
            m_count = Count::Done;
            return true;
        }
        m_count = Count::Running;
    }
    // The clock is read every few steps only: a step is a row or less.
    for (int n = 1; step(); ++n) {
        // For example, with a deadline already passed, it returns false after 32 steps; a later
        // call resumes where it stopped, because m_count stays Running.
        if (n % 32 == 0 && until.hasExpired())
            return false;
    }
    m_count = Count::Done;
    // A run stopped by the progress callback does not start pass 2, and nextPage then returns
    // false.
    if (!m_stopped) {
        // The pages counted in pass 1 become the total that VarTotalPages shows during pass 2.
        m_totalPages = m_pageNo;
        beginPass(2);
    }
    return true;
}

bool ReportEngine::nextPage(PreparedPage &out)
{
    if (m_stopped)
        return false;
    // With no deadline, this finishes any pending count; once the count is done, it returns at
    // once.
    countPages(QDeadlineTimer(QDeadlineTimer::Forever));
    if (m_stopped)
        return false;
    // Steps until a page is queued or the layout has nothing more to do.
    while (m_ready.empty() && step()) {
    }
    if (m_ready.empty()) {
        // In a one-pass run the total is known only here, at the end; while m_totalPages is still
        // negative, VarTotalPages gives 0.
        if (m_phase == Phase::Done && m_totalPages < 0)
            m_totalPages = m_pageNo;
        return false;
    }
    out = std::move(m_ready.front());
    m_ready.pop_front();
    ++m_pagesProduced;
    // After the last queued page is handed out, the sources are closed once; clearing the flag
    // also keeps the destructor from closing them again.
    if (m_phase == Phase::Done && m_ready.empty()) {
        if (m_totalPages < 0)
            m_totalPages = m_pageNo;
        if (m_sourcesOpen) {
            m_sourcesOpen = false;
            for (int i = 0; i < m_sources.size(); ++i)
                m_sources.at(i)->endRun();
        }
    }
    return true;
}

void ReportEngine::reportProgress()
{
    if (!m_progress || m_stopped)
        return;
    ReportProgress p;
    p.pass = m_pass;
    p.passes = twoPasses() ? 2 : 1;
    p.rowsDone = m_rowsDone;
    p.rowsTotal = m_rowsTotal;
    p.pagesDone = m_pageNo;
    // A false return from the callback cancels the run; the flag then stops step, nextPage and
    // further reports.
    if (!m_progress(p))
        m_stopped = true;
}

int ReportEngine::masterRowCount() const
{
    const CompiledReport::Master &m = master();
    if (m.source >= 0)
        return m_sources.at(m.source)->rowCount();
    // A master without a data source prints its data band's fixed rowCount rows.
    return page().bands[size_t(m.data)].source->rowCount;
}

void ReportEngine::setRow(int source, int row)
{
    m_currentRow[size_t(source)] = row;
}

bool ReportEngine::step()
{
    if (m_stopped)
        return false;
    switch (m_phase) {
    case Phase::Start:
    case Phase::Done:
        return false;
    case Phase::StartTemplatePage:
        if (m_templatePage >= int(m_compiled.pages.size())) {
            m_phase = Phase::Done;
            return false;
        }
        // Invisible template pages are skipped without opening a sheet.
        if (!page().source->visible) {
            ++m_templatePage;
            return true;
        }
        openPage();
        m_master = 0;
        m_phase = Phase::MasterStart;
        return true;
    case Phase::MasterStart: {
        if (m_master >= int(page().masters.size())) {
            m_phase = Phase::Summary;
            return true;
        }
        // A master with no rows is skipped unless its data band has printIfDetailEmpty. In that
        // case its header and footer still print, and Rows ends at once.
        if (masterRowCount() == 0 && !page().bands[size_t(master().data)].source->printIfDetailEmpty) {
            ++m_master;
            return true;
        }
        // Group values, open groups, both Line counters and the label column restart for each
        // master.
        m_groupValues.clear();
        m_openGroups = 0;
        m_line = 0;
        m_lineThrough = 0;
        m_labelColumn = 0;
        if (master().header >= 0)
            placeBand(master().header);
        m_inRows = true;
        m_row = 0;
        m_phase = Phase::Rows;
        return true;
    }
    case Phase::Rows:
        if (m_row < masterRowCount()) {
            processRow(m_row++);
            // Progress is reported every 256 rows; for example, row 512 reports and row 513 does
            // not.
            if (++m_rowsDone % 256 == 0)
                reportProgress();
            return !m_stopped;
        }
        m_phase = Phase::MasterEnd;
        return true;
    case Phase::MasterEnd:
        // A partly filled label row is closed first, so footers start below it.
        flushLabelRow();
        if (!m_groupValues.empty()) {
            // The last group closes on its own last row.
            const CompiledReport::Master &m = master();
            if (m.source >= 0)
                setRow(m.source, qMax(0, m_row - 1));
            closeGroups(0);
        }
        m_inRows = false;
        if (master().footer >= 0)
            placeBand(master().footer);
        ++m_master;
        m_phase = Phase::MasterStart;
        return true;
    case Phase::Summary:
        if (page().summary >= 0)
            placeBand(page().summary);
        m_phase = Phase::EndTemplatePage;
        return true;
    case Phase::EndTemplatePage: {
        bool last = true;
        // This page is the last when every later template page is invisible; the page footer uses
        // this to apply printOnLastPage.
        for (size_t p = size_t(m_templatePage) + 1; p < m_compiled.pages.size(); ++p)
            last = last && !m_compiled.pages[p].source->visible;
        finishPage(last);
        ++m_templatePage;
        m_phase = Phase::StartTemplatePage;
        return !m_stopped;
    }
    }
    return false;
}

// ------------------------------------------------------------------ page flow

double ReportEngine::bandLeft(bool fullWidth) const
{
    const TemplatePage &tp = *page().source;
    // Column-bound bands are shifted by their column's offset; full-width bands start at the left
    // margin.
    return tp.leftMargin * kPx + (fullWidth ? 0 : tp.columnOffsetPx(m_column));
}

double ReportEngine::bandWidth(bool fullWidth) const
{
    const TemplatePage &tp = *page().source;
    if (fullWidth || tp.columns <= 1)
        return (tp.paperWidth - tp.leftMargin - tp.rightMargin) * kPx;
    return tp.columnWidthPx();
}

void ReportEngine::openPage()
{
    // Read before m_phase changes: only a page opened from StartTemplatePage gets the report
    // title, and pages opened by overflow do not.
    const bool firstOfTemplatePage = m_phase == Phase::StartTemplatePage;
    const TemplatePage &tp = *page().source;
    ++m_pageNo;
    m_page = PreparedPage();
    m_page.number = m_pageNo;
    m_page.sizeMm = QSizeF(tp.paperWidth, tp.paperHeight);
    m_page.landscape = tp.landscape;
    m_page.marginsMm = QMarginsF(tp.leftMargin, tp.topMargin, tp.rightMargin, tp.bottomMargin);
    m_pageOpen = true;
    // m_y is the next free top, and m_bottom is the lowest point data may reach.
    m_y = tp.topMargin * kPx;
    m_bottom = (tp.paperHeight - tp.bottomMargin) * kPx;
    m_column = 0;
    m_columnFresh = true;
    m_pageHasData = false;
    // The page footer's room is kept free on every page it prints on.
    const int pf = page().pageFooter;
    if (pf >= 0) {
        const TemplateBand &b = *page().bands[size_t(pf)].source;
        // Room is reserved only where the footer prints: from the second page on, or on the first
        // page when printOnFirstPage is set.
        if (b.visible && (m_pageNo > 1 || b.printOnFirstPage))
            m_bottom -= b.height;
    }
    const int title = firstOfTemplatePage ? page().title : -1;
    // Title and page header come in the order titleBeforeHeader sets. Both are full width and
    // count as page bands, so they never cause a page break.
    if (title >= 0 && tp.titleBeforeHeader)
        placeBand(title, true);
    const int ph = page().pageHeader;
    if (ph >= 0 && (m_pageNo > 1 || page().bands[size_t(ph)].source->printOnFirstPage))
        placeBand(ph, true);
    if (title >= 0 && !tp.titleBeforeHeader)
        placeBand(title, true);
    // Every column on this page starts from here, below the title and the header.
    m_columnTop = m_y;
    m_columnFresh = true;
    // When a data run continues onto this page, its master and group headers are repeated.
    reprintHeaders();
}

void ReportEngine::finishPage(bool last)
{
    if (!m_pageOpen)
        return;
    flushLabelRow();
    const int pf = page().pageFooter;
    if (pf >= 0) {
        const CompiledReport::Band &cb = page().bands[size_t(pf)];
        const TemplateBand &b = *cb.source;
        // printOnLastPage matters only when finishing the last page; newPage always passes false.
        if (b.visible && (m_pageNo > 1 || b.printOnFirstPage) && (!last || b.printOnLastPage)) {
            PreparedBand pb;
            const double width = bandWidth(true);
            // Rendered in both passes; the result is kept only when collecting.
            m_renderer.render(cb, width, *this, m_collect, &pb);
            if (m_collect) {
                // At the top of its reserved room: a footer that grows runs into the margin, never into the data.
                const double top = (page().source->paperHeight - page().source->bottomMargin) * kPx - b.height;
                pb.translate(bandLeft(true), top);
                m_page.bands.push_back(std::move(pb));
            }
        }
    }
    // Per-page totals restart only after the footer that shows them has been rendered.
    resetPageAggregates();
    m_pageOpen = false;
    if (m_collect)
        m_ready.push_back(std::move(m_page));
    reportProgress();
}

void ReportEngine::newPage()
{
    finishPage(false);
    openPage();
}

void ReportEngine::nextColumnOrPage()
{
    // The next column on the same page starts back at m_columnTop; after the last column, a new
    // page is opened.
    if (m_column + 1 < page().source->columns) {
        ++m_column;
        m_y = m_columnTop;
        m_columnFresh = true;
        reprintHeaders();
    } else {
        newPage();
    }
}

void ReportEngine::reprintHeaders()
{
    if (!m_inRows)
        return;
    // While set, repeated headers neither force a page break nor count as data, so a page holding
    // only them stays fresh.
    m_reprinting = true;
    const CompiledReport::Master &m = master();
    if (m.header >= 0 && page().bands[size_t(m.header)].source->reprintOnNewPage)
        placeBand(m.header);
    // Only headers of groups still open, outermost first.
    for (int g = 0; g < m_openGroups && g < int(m.groupHeaders.size()); ++g) {
        if (page().bands[size_t(m.groupHeaders[size_t(g)])].source->reprintOnNewPage)
            placeBand(m.groupHeaders[size_t(g)]);
    }
    m_reprinting = false;
}

void ReportEngine::placeBand(int index, bool fullWidth, int depth)
{
    const CompiledReport::Band &cb = page().bands[size_t(index)];
    const TemplateBand &b = *cb.source;
    if (!b.visible)
        return;
    const bool pageBand = b.kind == TemplateBand::Kind::PageHeader || b.kind == TemplateBand::Kind::ReportTitle;
    // startNewPage breaks only after data has printed on this page, so a band already at the top
    // of a fresh page does not leave an empty page behind.
    if (b.startNewPage && m_pageHasData && !pageBand && !m_reprinting)
        newPage();
    flushLabelRow();

    PreparedBand pb;
    double h = m_renderer.render(cb, bandWidth(fullWidth), *this, m_collect, &pb);
    // A band that does not fit moves to the next column or page, except on a fresh column, where
    // moving would give no more room; the 0.01 tolerance absorbs rounding.
    if (!pageBand && m_y + h > m_bottom + 0.01 && !m_columnFresh) {
        nextColumnOrPage();
        // Laid out again: it may print the page number.
        h = m_renderer.render(cb, bandWidth(fullWidth), *this, m_collect, &pb);
    }
    // A band taller than the whole page is cut at the bottom rather than run into the footer.
    h = qMax(0.0, qMin(h, m_bottom - m_y));
    if (m_collect) {
        pb.rect.setHeight(h);
        pb.translate(bandLeft(fullWidth), m_y);
        m_page.bands.push_back(std::move(pb));
    }
    // m_y uses the clipped height, so the next band starts right below what was actually kept.
    m_y += h;
    if (!pageBand && !m_reprinting) {
        m_columnFresh = false;
        m_pageHasData = true;
    }
    // Totals this band contains restart after it prints, so a group footer's sum covers only its
    // own group.
    resetAggregates(index);
    // Child bands follow their parent at the same width, nested at most 16 levels deep.
    if (cb.child >= 0 && depth < 16)
        placeBand(cb.child, fullWidth, depth + 1);
}

void ReportEngine::flushLabelRow()
{
    if (m_labelColumn == 0)
        return;
    // Moves below the tallest label of the row; for example, labels 40 and 55 px tall at top 100
    // leave m_y at 155.
    m_y = m_labelRowTop + m_labelRowHeight;
    m_labelColumn = 0;
}

// ------------------------------------------------------------------ rows and groups

void ReportEngine::processRow(int row)
{
    const CompiledReport::Master &m = master();
    if (m.source >= 0)
        setRow(m.source, row);
    const int k = int(m.groupHeaders.size());
    if (k > 0) {
        std::vector<QVariant> values(static_cast<size_t>(k));
        for (int g = 0; g < k; ++g)
            values[size_t(g)] = ExpressionEvaluator::evaluate(page().bands[size_t(m.groupHeaders[size_t(g)])].condition, *this);
        if (m_groupValues.empty()) {
            m_groupValues = values;
            openGroups(0);
        } else {
            int changed = -1;
            // The first changed level closes itself and every inner level; for example, with
            // groups A, B, C and a change in B, the footers of C and B print and the headers of B
            // and C open again.
            for (int g = 0; g < k && changed < 0; ++g) {
                if (!sameGroupValue(values[size_t(g)], m_groupValues[size_t(g)]))
                    changed = g;
            }
            if (changed >= 0) {
                // Footers print with the data of the group they close.
                if (m.source >= 0)
                    setRow(m.source, row - 1);
                closeGroups(changed);
                if (m.source >= 0)
                    setRow(m.source, row);
                m_groupValues = values;
                openGroups(changed);
            }
        }
    }
    // m_line counts rows since the innermost group header, and m_lineThrough counts rows of the
    // whole master.
    ++m_line;
    ++m_lineThrough;
    placeDataRow();
}

void ReportEngine::openGroups(int from)
{
    const CompiledReport::Master &m = master();
    for (int g = from; g < int(m.groupHeaders.size()); ++g) {
        // Line restarts at each group header, so it counts rows within the innermost group.
        m_line = 0;
        placeBand(m.groupHeaders[size_t(g)]);
        m_openGroups = g + 1;
    }
}

void ReportEngine::closeGroups(int from)
{
    flushLabelRow();
    const CompiledReport::Master &m = master();
    for (int g = int(m.groupHeaders.size()) - 1; g >= from; --g) {
        // Inner groups close first. m_openGroups drops before each footer, so a page break inside
        // it repeats only the headers of groups still open.
        m_openGroups = g;
        const int footer = g < int(m.groupFooters.size()) ? m.groupFooters[size_t(g)] : -1;
        if (footer >= 0)
            placeBand(footer);
    }
    m_openGroups = from;
}

void ReportEngine::placeDataRow()
{
    const int index = master().data;
    const CompiledReport::Band &cb = page().bands[size_t(index)];
    const TemplateBand &b = *cb.source;
    if (!b.visible) {
        // Rows of an invisible data band still reach accumulate, which counts them only for
        // aggregates marked countInvisible.
        accumulate(index, false);
        accumulate(index, true);
        return;
    }
    if (b.columns <= 1) {
        // Report totals are added before the row prints, so the row can show a running value that
        // includes itself. Page totals are added after it prints, so that after a page break the
        // row counts on the page it landed on.
        accumulate(index, false);
        placeBand(index);
        accumulate(index, true);
        return;
    }

    // Labels: band columns filled left to right, then down.
    const double gap = b.columnGap;
    // Column width comes from the band, or the free width is split evenly; for example, 700 px, 3
    // columns and a gap of 10 give (700 - 20) / 3, about 226.7 px.
    const double colWidth = b.columnWidth > 0 ? b.columnWidth : (bandWidth(false) - (b.columns - 1) * gap) / b.columns;
    accumulate(index, false);
    PreparedBand pb;
    double h = m_renderer.render(cb, colWidth, *this, m_collect, &pb);
    // Only the first label of a row checks for breaks and sets the row's top; the others sit
    // beside it at the same top.
    if (m_labelColumn == 0) {
        if (b.startNewPage && m_pageHasData)
            newPage();
        if (m_y + h > m_bottom + 0.01 && !m_columnFresh) {
            nextColumnOrPage();
            h = m_renderer.render(cb, colWidth, *this, m_collect, &pb);
        }
        m_labelRowTop = m_y;
        m_labelRowHeight = 0;
    }
    // Clipped to the page bottom measured from the row's top, as in placeBand.
    h = qMax(0.0, qMin(h, m_bottom - m_labelRowTop));
    if (m_collect) {
        pb.rect.setHeight(h);
        pb.translate(bandLeft(false) + m_labelColumn * (colWidth + gap), m_labelRowTop);
        m_page.bands.push_back(std::move(pb));
    }
    m_labelRowHeight = qMax(m_labelRowHeight, h);
    m_columnFresh = false;
    m_pageHasData = true;
    accumulate(index, true);
    // A full row moves m_y down at once; a partial row is closed later by flushLabelRow.
    if (++m_labelColumn >= b.columns)
        flushLabelRow();
}

// ------------------------------------------------------------------ aggregates

void ReportEngine::accumulate(int dataBand, bool pageScope)
{
    const bool visible = page().bands[size_t(dataBand)].source->visible;
    for (size_t i = 0; i < m_compiled.aggregates.size(); ++i) {
        const CompiledReport::Aggregate &a = m_compiled.aggregates[i];
        // Only aggregates over this data band on the current template page, for the scope being
        // updated.
        if (a.page != m_templatePage || a.dataBand != dataBand || a.pageScope != pageScope)
            continue;
        if (!visible && !a.countInvisible)
            continue;
        Accumulator &acc = m_acc[i];
        // Count takes no argument and counts every row it sees, with no null check.
        if (a.func == CompiledReport::Aggregate::Func::Count) {
            ++acc.count;
            continue;
        }
        const QVariant v = ExpressionEvaluator::evaluate(*a.argument, *this);
        // Null values are skipped: they are not counted and do not change sum, min or max.
        if (v.isNull())
            continue;
        ++acc.count;
        if (ValueFormatter::isNumber(v) || v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QString) {
            const double d = ValueFormatter::toDouble(v);
            acc.sum += d;
            if (ValueFormatter::isInteger(v))
                acc.intSum += v.toLongLong();
            else
                acc.allIntegers = false;
        }
        // Min and max keep any value the evaluator can compare, dates or text included.
        if (acc.min.isNull() || ExpressionEvaluator::compare(v, acc.min) < 0)
            acc.min = v;
        if (acc.max.isNull() || ExpressionEvaluator::compare(v, acc.max) > 0)
            acc.max = v;
    }
}

void ReportEngine::resetAggregates(int container)
{
    // The band kinds below never reset their totals here.
    const TemplateBand::Kind k = page().bands[size_t(container)].source->kind;
    // Totals in a data band, the title or the summary run over the whole report.
    if (k == TemplateBand::Kind::MasterData || k == TemplateBand::Kind::ReportSummary
        || k == TemplateBand::Kind::ReportTitle || k == TemplateBand::Kind::PageHeader
        || k == TemplateBand::Kind::PageFooter)
        return;
    for (size_t i = 0; i < m_compiled.aggregates.size(); ++i) {
        const CompiledReport::Aggregate &a = m_compiled.aggregates[i];
        // Running totals never restart, and page-scope totals restart with the page instead.
        if (a.page == m_templatePage && a.container == container && !a.running && !a.pageScope)
            m_acc[i] = Accumulator();
    }
}

void ReportEngine::resetPageAggregates()
{
    for (size_t i = 0; i < m_compiled.aggregates.size(); ++i) {
        const CompiledReport::Aggregate &a = m_compiled.aggregates[i];
        // Called once per finished page, after its footer has rendered.
        if (a.pageScope && !a.running)
            m_acc[i] = Accumulator();
    }
}

// ------------------------------------------------------------------ expression context

QVariant ReportEngine::fieldValue(const Expression::Node &field)
{
    // An unknown source or a row out of range gives null, for example a source whose current row
    // lies past its last.
    if (field.source < 0 || field.source >= m_sources.size())
        return QVariant();
    ReportDataSource *s = m_sources.at(field.source);
    const int row = m_currentRow[size_t(field.source)];
    if (row < 0 || row >= s->rowCount())
        return QVariant();
    return s->value(row, field.slot);
}

QVariant ReportEngine::variableValue(const Expression::Node &variable)
{
    switch (variable.slot) {
    case CompiledReport::VarPage:
        return m_pageNo;
    case CompiledReport::VarTotalPages:
        // Negative while the total is still unknown, and shown as 0.
        return qMax(0, m_totalPages);
    case CompiledReport::VarLine:
        return m_line;
    case CompiledReport::VarLineThrough:
        return m_lineThrough;
    case CompiledReport::VarDate:
        return m_now.date();
    case CompiledReport::VarTime:
        return m_now.time();
    case CompiledReport::VarNow:
        return m_now;
    case CompiledReport::VarEmpty:
        return QString();
    default:
        break;
    }
    // Template variables are numbered from kTemplateVariableBase upward, above the built-in slots.
    const int v = variable.slot - CompiledReport::kTemplateVariableBase;
    if (v < 0 || v >= int(m_compiled.variables.size()))
        return QVariant();
    // Variables may refer to other variables; more than 32 nested lookups is taken as a variable
    // that refers back to itself.
    if (m_variableDepth > 32)
        throw ExpressionError(QStringLiteral("La variabile %1 del report rimanda a se stessa.")
                                  .arg(m_compiled.variables[size_t(v)].first));
    ++m_variableDepth;
    QVariant result;
    try {
        result = ExpressionEvaluator::evaluate(m_compiled.variables[size_t(v)].second, *this);
    } catch (...) {
        // The depth is restored before rethrowing, so a failed expression does not leave later
        // lookups closer to the limit.
        --m_variableDepth;
        throw;
    }
    --m_variableDepth;
    return result;
}

QVariant ReportEngine::aggregateValue(const Expression::Node &call)
{
    if (call.slot < 0 || call.slot >= int(m_acc.size()))
        return QVariant();
    const Accumulator &acc = m_acc[size_t(call.slot)];
    switch (m_compiled.aggregates[size_t(call.slot)].func) {
    case CompiledReport::Aggregate::Func::Count:
        return qlonglong(acc.count);
    case CompiledReport::Aggregate::Func::Sum:
        // An integer sum while every value was an integer, otherwise a double.
        return acc.allIntegers ? QVariant(acc.intSum) : QVariant(acc.sum);
    case CompiledReport::Aggregate::Func::Avg:
        // The average over the non-null values, and 0 when there were none.
        return acc.count > 0 ? QVariant(acc.sum / double(acc.count)) : QVariant(0);
    case CompiledReport::Aggregate::Func::Min:
        return acc.min;
    case CompiledReport::Aggregate::Func::Max:
        return acc.max;
    }
    return QVariant();
}
