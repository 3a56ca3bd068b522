/*
 * Sets up the staging table's look and turns raw header mouse events into headerMouseUp. An event
 * filter on the header viewport clears a flag on press, sectionResized raises it while a border is
 * dragged, and the release emits only if the flag stayed down. headerCellAt then maps the reported
 * x to a column in the order the columns are shown, skipping hidden ones.
 */
#include "ui/import/StagingGridView.h"

#include "ui/main/Look.h"

#include <QHeaderView>
#include <QMouseEvent>

StagingGridView::StagingGridView(QWidget *parent)
    : GuardedEvents(parent)
{
    setFont(Look::tahoma(9));
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The grid is read-only; cells change only through the model.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // No fixed column: the rows carry no number of their own.
    verticalHeader()->hide();
    // The hidden vertical header still sets the row height: every row is a fixed kRowHeight
    // pixels.
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *header = horizontalHeader();
    header->setFont(Look::tahoma(9, true));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(8);
    header->setDefaultSectionSize(64);
    // Header height is kRowHeight plus 4, so 18 pixels.
    header->setFixedHeight(kRowHeight + 4);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // A click must not select a column: it sorts, and only when the page says so.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->viewport()->installEventFilter(this);
    // Fires during a border drag, between the press and the release seen by the filter, marking
    // that gesture as a resize.
    connect(header, &QHeaderView::sectionResized, this, [this] { m_resizing = true; });
}

int StagingGridView::headerCellAt(int x) const
{
    const QHeaderView *header = horizontalHeader();
    // Walks visual positions so a moved column is found where it is drawn; the logical index is
    // returned.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int left = header->sectionViewportPosition(logical);
        const int right = left + header->sectionSize(logical);
        // Strict on both sides: with a column at 0 of width 64, x = 30 gives it, while x = 0 or 64
        // is a border and gives -1.
        if (left < x && x < right)
            return logical;
    }
    return -1;
}

bool StagingGridView::onEventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_resizing = false;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const bool resized = m_resizing;
            m_resizing = false;
            if (!resized) {
                // Coordinates are those of the header viewport, as headerCellAt expects.
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                Q_EMIT headerMouseUp(at.x(), at.y());
            }
        }
    }
    // Every event, reported or not, still goes through the base filter.
    return GuardedEvents::onEventFilter(watched, event);
}
