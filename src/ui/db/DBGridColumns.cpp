// The grid's columns beyond their list: title fonts, the fitting of widths to the grid's
// width, and the corner arrow that lets the operator choose which columns are shown.
#include "ui/db/DBGrid.h"

#include "app/Dialogs.h"
#include "data/Dataset.h"
#include "ui/db/ColumnChooser.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <vector>

// ------------------------------------------------------------------ titles

void DBGrid::setTitleFont(const QFont &font)
{
    // The header view draws the titles in its own font, and the model keeps a copy for the
    // per-column title fonts it reports, so both are given the new font.
    horizontalHeader()->setFont(font);
    m_model->setTitleFont(font);
}

void DBGrid::setTitleBoldAt(int position, bool bold)
{
    // Bold is stored by logical column, so it stays with the column when the operator drags it to
    // another position.
    m_model->setTitleBold(logicalAt(position), bold);
}

bool DBGrid::isTitleBoldAt(int position) const
{
    return m_model->isTitleBold(logicalAt(position));
}

void DBGrid::clearTitleBold()
{
    m_model->clearTitleBold();
}

// ------------------------------------------------------------------ width fitting

void DBGrid::setFitToWidth(bool on, int minimumWidth)
{
    m_fit = on;
    m_minimumWidth = minimumWidth;
    // With fitting on, the header's smallest section is the lower of the minimum and 8 pixels
    // (minimum 50 gives 8, minimum 4 gives 4); with fitting off it is 8.
    horizontalHeader()->setMinimumSectionSize(on ? std::min(minimumWidth, 8) : 8);
    refit();
}

void DBGrid::setContentWidthFields(const QStringList &fields)
{
    m_contentFields = fields;
    // Marks the cached content widths stale; the next contentWidth call clears them and measures
    // again.
    m_contentDirty = true;
    refit();
}

void DBGrid::setGrowToContent(bool on)
{
    m_growToContent = on;
    refit();
}

int DBGrid::contentWidth(int logical)
{
    // The cache is emptied lazily, on the first request after it went stale.
    if (m_contentDirty) {
        m_contentDirty = false;
        m_contentWidths.clear();
    }
    const auto known = m_contentWidths.constFind(logical);
    if (known != m_contentWidths.constEnd())
        return *known;
    // A width of 0 is cached too when there is no active dataset, the column is out of range or
    // has no field, or no longest row is found, so it is not looked up again until the cache goes
    // stale.
    int width = 0;
    Dataset *ds = dataset();
    const QString field = logical >= 0 && logical < m_model->columnCount() ? m_model->columns().at(logical).field : QString();
    // Only one row, the one the dataset reports as longest for the field, is measured, in that
    // cell's own font when the model gives one and the grid's font otherwise.
    const int row = ds && ds->isActive() && !field.isEmpty() ? ds->longestTextRow(ds->fieldIndex(field)) : -1;
    if (row >= 0) {
        const QVariant font = m_model->data(m_model->index(row, logical), Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
        const QString text = m_model->data(m_model->index(row, logical), Qt::DisplayRole).toString();
        // Ten pixels are added for cell padding: a value drawn 120 pixels wide asks for 130.
        width = metrics.horizontalAdvance(text) + 10;
    }
    m_contentWidths.insert(logical, width);
    return width;
}

void DBGrid::refit()
{
    // Nothing is done with fitting off, while this routine is resizing sections itself, inside a
    // batch of width changes, or with no columns.
    if (!m_fit || m_fitting || m_widthBatch > 0 || m_model->columnCount() == 0)
        return;
    QHeaderView *titles = horizontalHeader();
    QVector<int> contentColumns;
    // Content fields are turned into logical columns; a field no column shows is dropped.
    for (const QString &field : std::as_const(m_contentFields)) {
        if (const int pos = positionOf(field); pos >= 0)
            contentColumns << logicalAt(pos);
    }
    struct Wanted
    {
        int logical;
        int width;
    };
    std::vector<Wanted> wanted;
    // The total is 64-bit because the sharing below multiplies each width by the room.
    qint64 total = 0;
    // Columns are walked in their on-screen order, so the grow pass serves them from left to
    // right; hidden columns get no width.
    for (int pos = 0; pos < columnCount(); ++pos) {
        const int logical = logicalAt(pos);
        if (titles->isSectionHidden(logical))
            continue;
        // A column wants its starting width, at least the minimum, and a content column also its
        // measured width: start 40, minimum 50 and content 70 give 70.
        int w = std::max(m_startWidths.value(logical), m_minimumWidth);
        if (contentColumns.contains(logical))
            w = std::max(w, contentWidth(logical));
        wanted.push_back({logical, w});
        total += w;
    }
    if (wanted.empty())
        return;
    const int room = viewport()->width();
    if (m_growToContent) {
        for (Wanted &w : wanted) {
            // Each non-content column grows toward its content width but never past the room still
            // free: with room 600, total 500 and a column of 100 whose content needs 180, it grows
            // by 80 and the next column can grow by 20 at most.
            if (total >= room)
                break;
            if (contentColumns.contains(w.logical))
                continue;
            const int grow = std::min<qint64>(std::max(contentWidth(w.logical) - w.width, 0), room - total);
            w.width += grow;
            total += grow;
        }
    }
    // The room left over is shared out in proportion; nothing is squeezed below its width.
    if (total < room) {
        // Each column but the last takes width × room / total, rounded down, and the last takes
        // what remains, so the widths add up to the room exactly: three columns of 100 in 400
        // pixels become 133, 133 and 134. When the total already reaches the room, the wanted
        // widths stay as they are.
        qint64 given = 0;
        for (size_t i = 0; i + 1 < wanted.size(); ++i) {
            wanted[i].width = int(qint64(wanted[i].width) * room / total);
            given += wanted[i].width;
        }
        wanted.back().width = int(room - given);
    }
    // The flag makes any refit set off by the section resizes return at once; sections already at
    // their width are not touched.
    m_fitting = true;
    for (const Wanted &w : wanted) {
        if (titles->sectionSize(w.logical) != w.width)
            titles->resizeSection(w.logical, w.width);
    }
    m_fitting = false;
}

bool DBGrid::onEventFilter(QObject *watched, QEvent *event)
{
    // Only a change of the viewport's width refits; a resize in height alone does not.
    if (watched == viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() != resize->oldSize().width())
            refit();
    }
    return GuardedEvents::onEventFilter(watched, event);
}

// ------------------------------------------------------------------ column chooser

void DBGrid::setColumnChooser(bool on)
{
    // The arrow is built once, on the first request; later calls only show or hide it.
    if (on && !m_chooserButton) {
        m_chooserButton = new QToolButton(this);
        m_chooserButton->setObjectName(QStringLiteral("ColumnChooserButton"));
        m_chooserButton->setArrowType(Qt::DownArrow);
        m_chooserButton->setAutoRaise(true);
        m_chooserButton->setFocusPolicy(Qt::NoFocus);
        m_chooserButton->setToolTip(ColumnChooser::kCaption);
        connectHandler(m_chooserButton, &QToolButton::clicked, this, [this] { showColumnChooser(); });
        // The view's own corner button is turned off so the arrow can stand in its place;
        // updateGeometries sizes it.
        setCornerButtonEnabled(false);
        updateGeometries();
    }
    if (m_chooserButton)
        m_chooserButton->setVisible(on);
}

QWidget *DBGrid::columnChooserButton() const
{
    return m_chooserButton;
}

void DBGrid::showColumnChooser()
{
    auto *chooser = new ColumnChooser(this);
    // The menu deletes itself once it hides, so every call builds a fresh chooser.
    connect(chooser, &QMenu::aboutToHide, chooser, &QObject::deleteLater);
    // The menu opens under the arrow's lower left corner, or at the grid's top left corner when
    // there is no arrow.
    const QPoint corner = m_chooserButton ? m_chooserButton->mapToGlobal(QPoint(0, m_chooserButton->height()))
                                          : mapToGlobal(QPoint(0, 0));
    Dialogs::current().popupMenu(chooser, corner);
}

void DBGrid::updateGeometries()
{
    // The base class lays out the headers first; the arrow then covers the corner square, as wide
    // as the row header and as high as the column titles, inside the frame, and is raised above
    // the headers.
    QTableView::updateGeometries();
    if (m_chooserButton) {
        const int frame = frameWidth();
        m_chooserButton->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
        m_chooserButton->raise();
    }
}
