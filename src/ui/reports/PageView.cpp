/*
 * Shows report pages stacked vertically with a gap between them, at a chosen zoom, in a scroll
 * area. layoutPages() turns page sizes into the top of each page, which drives the scroll ranges,
 * the hit tests in pageAt() and currentPage(), and painting. setZoom(), setMark() and showPage()
 * scroll the view. Scrolling and those calls go through noteCurrentPage(), which emits
 * currentPageChanged only when the page at the top really changes. paintEvent() draws only the
 * pages crossing the dirty rectangle, reading them from the shared vector each time.
 */
#include "ui/reports/PageView.h"

#include "reports/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PageView"));
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::setPages(const std::vector<PreparedPage> *pages)
{
    m_pages = pages;
    // A mark or current page from the previous pages would point into unrelated pages.
    m_markPage = -1;
    m_lastCurrent = -1;
    pagesChanged();
    // Done after layoutPages() has set the new range, so that 0 is in range.
    verticalScrollBar()->setValue(0);
}

void PageView::pagesChanged()
{
    layoutPages();
    viewport()->update();
    noteCurrentPage();
}

int PageView::pageCount() const
{
    return m_pages ? int(m_pages->size()) : 0;
}

QSizeF PageView::pageSize(int index) const
{
    return m_pages->at(size_t(index)).sizePx() * m_zoom;
}

void PageView::layoutPages()
{
    m_tops.clear();
    m_contentWidth = 0;
    // Example: two 794 × 1123 pages at zoom 1 give tops 12 and 1147 and a foot of 2282, with a
    // content width of 818.
    int y = kGap;
    for (int i = 0; i < pageCount(); ++i) {
        m_tops.push_back(y);
        const QSizeF size = pageSize(i);
        y += int(std::ceil(size.height())) + kGap;
        m_contentWidth = std::max(m_contentWidth, int(std::ceil(size.width())) + 2 * kGap);
    }
    m_tops.push_back(y);
    updateScrollBars();
}

void PageView::updateScrollBars()
{
    const QSize area = viewport()->size();
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(40);
    // The top of the last page's trailing gap area, minus the viewport height, is the furthest
    // scroll. Content shorter than the view gives 0.
    verticalScrollBar()->setRange(0, std::max(0, m_tops.back() - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, m_contentWidth - area.width()));
}

int PageView::pageAt(int y) const
{
    if (pageCount() == 0)
        return -1;
    // The last page whose top is at or above y.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

int PageView::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // The page that fills the top of the view, or the next one once little of it is left.
    const int y = verticalScrollBar()->value();
    int page = pageAt(y);
    // With a 600 px viewport the next page takes over once its top is less than 200 px below the
    // top of the view.
    if (page + 1 < pageCount() && pageTop(page + 1) - y < viewport()->height() / 3)
        ++page;
    return page;
}

void PageView::showPage(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    // Scrolls to leave the gap above the page in sight. noteCurrentPage() is also called when the
    // value is already there and no scroll happens.
    verticalScrollBar()->setValue(pageTop(index) - kGap);
    noteCurrentPage();
}

void PageView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The page at the top stays at the top.
    const int page = currentPage();
    // This is the scroll offset into the top page, in unzoomed page pixels. Going from zoom 1 to 2
    // at scroll 1200 on page 1 (top 1147) gives into = 53.
    const double into = page < 0 ? 0 : (verticalScrollBar()->value() - pageTop(page)) / m_zoom;
    m_zoom = zoom;
    layoutPages();
    if (page >= 0)
        verticalScrollBar()->setValue(pageTop(page) + int(into * m_zoom));
    viewport()->update();
    Q_EMIT zoomChanged(m_zoom);
    noteCurrentPage();
}

double PageView::zoomForWidth() const
{
    if (pageCount() == 0)
        return m_zoom;
    const double width = m_pages->at(size_t(std::max(0, currentPage()))).sizePx().width();
    // When the bar is not yet visible, room is kept for it, since zooming to the width may make
    // the pages taller than the view.
    const int scrollBar = verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width();
    return (viewport()->width() - scrollBar - 2 * kGap) / width;
}

double PageView::zoomForPage() const
{
    if (pageCount() == 0)
        return m_zoom;
    const QSizeF size = m_pages->at(size_t(std::max(0, currentPage()))).sizePx();
    return std::min((viewport()->width() - 2 * kGap) / size.width(), (viewport()->height() - 2 * kGap) / size.height());
}

void PageView::setMark(int page, const QRectF &rect)
{
    m_markPage = page;
    m_mark = rect;
    if (page >= 0 && page < pageCount()) {
        // The rectangle is in unzoomed page pixels, so it is scaled by the zoom and offset by the
        // page's top.
        const int top = pageTop(page) + int(rect.top() * m_zoom);
        const int bottom = pageTop(page) + int(rect.bottom() * m_zoom);
        QScrollBar *bar = verticalScrollBar();
        // Scrolls only when part of the mark is out of view, and then places its top a third of
        // the way down.
        if (top < bar->value() || bottom > bar->value() + viewport()->height())
            bar->setValue(top - viewport()->height() / 3);
    }
    viewport()->update();
    noteCurrentPage();
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    if (pageCount() == 0)
        return;
    const int scrollY = verticalScrollBar()->value();
    const int scrollX = horizontalScrollBar()->value();
    const QRect dirty = event->rect();
    bool drewPage = false;
    // Starts at the page under the top of the dirty area, so pages scrolled out above are skipped
    // without a test.
    for (int i = pageAt(scrollY + dirty.top()); i >= 0 && i < pageCount(); ++i) {
        const int top = pageTop(i) - scrollY;
        if (top > dirty.bottom())
            break;
        const QSizeF size = pageSize(i);
        // Centred while the view is wider than the page.
        const double left = std::max(double(kGap), (viewport()->width() - size.width()) / 2) - scrollX;
        const QRectF sheet(left, top, size.width(), size.height());
        if (!sheet.intersects(dirty))
            continue;
        // Shadow: the same rectangle offset 3 px, drawn before the white sheet covers all of it
        // but the bottom-right edge.
        painter.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        // After the clip and the translation, PagePainter and the mark draw in page coordinates
        // scaled by m_zoom, and cannot spill onto neighbouring pages.
        painter.translate(sheet.topLeft());
        PagePainter::paint(painter, m_pages->at(size_t(i)), m_zoom);
        if (i == m_markPage) {
            const QRectF mark(m_mark.topLeft() * m_zoom, m_mark.size() * m_zoom);
            painter.fillRect(mark, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 140, 0), 2));
            painter.drawRect(mark);
        }
        painter.restore();
        drewPage = true;
    }
    if (drewPage && !m_shownOnce) {
        m_shownOnce = true;
        Q_EMIT firstPageShown();
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Page tops do not depend on the view's width, because centring happens at paint time. Only
    // the scroll ranges need redoing.
    updateScrollBars();
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    noteCurrentPage();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One standard wheel notch is 120 units, and each notch multiplies the zoom by 1.1. Two
        // notches up give ×1.21. Smaller deltas give 0 steps and are still consumed.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            setZoom(m_zoom * std::pow(1.1, steps));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::noteCurrentPage()
{
    const int page = currentPage();
    if (page != m_lastCurrent) {
        m_lastCurrent = page;
        Q_EMIT currentPageChanged(page);
    }
}
