#pragma once

#include "reports/PreparedPage.h"

#include <QAbstractScrollArea>
#include <QRectF>

#include <vector>

// The laid-out pages one below the other, as on paper, at a zoom where 1 is the page's
// own size (100 %). Pages are drawn as they come into sight, straight from their items:
// a long report costs no images.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // The pages shown; the view reads them when it paints. Call pagesChanged() after more
    // were added or they were replaced.
    void setPages(const std::vector<PreparedPage> *pages);
    void pagesChanged();
    int pageCount() const;

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which a page's width, or the whole page, fills the view.
    double zoomForWidth() const;
    double zoomForPage() const;

    // The page at the top of the view (0-based).
    int currentPage() const;
    void showPage(int index);
    // Marks a rectangle of a page (page pixels), brings it into sight; page -1 clears.
    void setMark(int page, const QRectF &rect);

    static constexpr int kGap = 12;

Q_SIGNALS:
    void currentPageChanged(int index);
    // The first time a page was drawn on the screen.
    void firstPageShown();
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QSizeF pageSize(int index) const; // on the screen, at the zoom
    int pageTop(int index) const { return m_tops.at(size_t(index)); } // in the scrolled area
    int pageAt(int y) const;
    void layoutPages();
    void updateScrollBars();
    void noteCurrentPage();

    const std::vector<PreparedPage> *m_pages = nullptr;
    double m_zoom = 1.0;
    std::vector<int> m_tops; // of every page, then the foot of the last
    int m_contentWidth = 0;
    int m_lastCurrent = -1;
    bool m_shownOnce = false;
    int m_markPage = -1;
    QRectF m_mark;
};
