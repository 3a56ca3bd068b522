/*
 * Shows a dataset in a table view whose columns are its own list of fields. DBGridModel maps each
 * column to a dataset field by name and passes the dataset's row signals straight through, so the
 * rows are the dataset's; it also draws the current-row marker and bold titles. DBGrid keeps the
 * view's current row and the dataset's cursor following each other, with m_following stopping the
 * echo. It records a multi-row selection as key values, so it can be selected again after a model
 * reset, keeps a start width per column for fitting, and deletes the current or selected rows
 * after asking.
 */
#include "ui/db/DBGrid.h"

#include "app/Dialogs.h"
#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace {
// The system's light 3-D colour, which the operators know from the old grids' alternate rows.
const QColor kAlternateRow(227, 227, 227);
// Shown in the vertical header next to the dataset's current row only.
const QString kRowIndicator = QStringLiteral("\u25B6");
} // namespace

// ------------------------------------------------------------------ model

DBGridModel::DBGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// A full reset, because the column count changes; every title starts not bold, and remap looks up
// each new field in the dataset.
void DBGridModel::setColumns(const QVector<DBGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_bold.fill(false, columns.size());
    remap();
    endResetModel();
}

void DBGridModel::setDataset(Dataset *dataset)
{
    // Binding the same dataset again would only repeat the connections.
    if (dataset == m_dataset)
        return;
    beginResetModel();
    // Connections to the old dataset go first, so it can no longer reach this model.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    m_indicatorRow = -1;
    if (dataset) {
        // The grid's rows are the dataset's rows; only the columns are its own.
        m_links << connect(dataset, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        m_links << connect(dataset, &QAbstractItemModel::modelReset, this, [this] {
            remap();
            endResetModel();
        });
        // A layout change is passed on as a full reset; remap runs before endResetModel so views
        // read the new mapping.
        m_links << connect(dataset, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        m_links << connect(dataset, &QAbstractItemModel::layoutChanged, this, [this] {
            remap();
            endResetModel();
        });
        m_links << connect(dataset, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this](const QModelIndex &, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        m_links << connect(dataset, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        m_links << connect(dataset, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                           [this](const QModelIndex &, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        m_links << connect(dataset, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // A changed range of dataset cells repaints those rows across every grid column, since
        // grid columns do not match dataset columns one to one.
        m_links << connect(dataset, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                               if (m_columns.isEmpty() || !topLeft.isValid() || !bottomRight.isValid())
                                   return;
                               Q_EMIT dataChanged(index(topLeft.row(), 0),
                                                  index(bottomRight.row(), int(m_columns.size()) - 1));
                           });
        m_links << connect(dataset, &Dataset::currentRowChanged, this, [this](int row) { currentMoved(row); });
        // With the dataset gone, every column is unmapped and the marker is dropped, all inside
        // one reset.
        m_links << connect(dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_links.clear();
            m_map.fill(-1);
            m_indicatorRow = -1;
            endResetModel();
        });
    }
    // Also reached with no dataset, which maps every column to -1; this endResetModel pairs with
    // the beginResetModel above.
    remap();
    endResetModel();
}

void DBGridModel::remap()
{
    // fieldIndex gives -1 for a field the dataset lacks; such a column stays in the grid and data
    // returns nothing for its cells.
    m_map.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_map[i] = m_dataset ? m_dataset->fieldIndex(m_columns.at(i).field) : -1;
}

int DBGridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_map.size() ? m_map.at(column) : -1;
}

void DBGridModel::currentMoved(int row)
{
    // The old and new rows' header sections are both repainted: moving from row 3 to row 5 signals
    // section 3 and then 5, and a move to -1 only repaints 3.
    const int old = m_indicatorRow;
    m_indicatorRow = row;
    const int rows = rowCount();
    if (old >= 0 && old < rows && old != row)
        Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rows)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset)
        return 0;
    return m_dataset->rowCount();
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    // Constant, open or closed: the header keeps the operator's order and hidden columns.
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataset || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const DBGridColumn &col = m_columns.at(index.column());
    // The cellStyle hook is asked first for colour, font and background; an invalid answer falls
    // through to the column's font family and text colour, then to the dataset itself.
    if (cellStyle && (role == Qt::ForegroundRole || role == Qt::FontRole || role == Qt::BackgroundRole)) {
        const QVariant styled = cellStyle(index.row(), col.field, role);
        if (styled.isValid())
            return styled;
    }
    if (role == Qt::FontRole && !col.fontFamily.isEmpty()) {
        QFont f;
        f.setFamilies({col.fontFamily});
        return f;
    }
    if (role == Qt::ForegroundRole && col.textColor.isValid())
        return col.textColor;
    // value() gives -1 for a column past the map, the same as an unmapped one.
    const int source = m_map.value(index.column(), -1);
    if (source < 0)
        return QVariant();
    return m_dataset->data(m_dataset->index(index.row(), source), role);
}

void DBGridModel::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    m_hasTitleFont = true;
    if (!m_columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

QFont DBGridModel::titleFont(int column) const
{
    QFont f = m_titleFont;
    if (isTitleBold(column))
        f.setBold(true);
    return f;
}

void DBGridModel::setTitleBold(int column, bool bold)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Grown to the column count before indexing, so a column added since the flags were filled can
    // still be set.
    m_bold.resize(m_columns.size());
    if (m_bold[column] == bold)
        return;
    m_bold[column] = bold;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DBGridModel::clearTitleBold()
{
    m_bold.fill(false, m_columns.size());
    if (!m_columns.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Title fonts are answered only once a title font was set or the title is bold; otherwise the
    // header uses its own font.
    if (role == Qt::FontRole && orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()
        && (m_hasTitleFont || isTitleBold(section)))
        return titleFont(section);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QVariant();
        const DBGridColumn &c = m_columns.at(section);
        // A column with no title shows its field name instead.
        return c.title.isEmpty() ? c.field : c.title;
    }
    if (section < 0 || section >= rowCount())
        return QVariant();
    return section == m_indicatorRow ? kRowIndicator : QString();
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ------------------------------------------------------------------ grid

DBGrid::DBGrid(QWidget *parent)
    : GuardedEvents(parent), m_model(new DBGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, kAlternateRow);
    setPalette(p);

    // Rows are a fixed 23 pixels and the row header is a 16-pixel strip that only holds the
    // marker.
    QHeaderView *rows = verticalHeader();
    rows->setMinimumSectionSize(8);
    rows->setDefaultSectionSize(23);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setFixedWidth(16);

    QHeaderView *titles = horizontalHeader();
    titles->setMinimumSectionSize(8);
    // With movable sections a column's logical index, its place in the column list, differs from
    // its visual position; the methods named *At take positions and turn them into logical indexes
    // with logicalAt.
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setFixedHeight(23);
    titles->setStretchLastSection(false);

    // The model's title font starts as the header's own, so a bold title keeps its family and
    // size.
    m_model->setTitleFont(titles->font());

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DBGrid::selectionEdited);
    // After the selection model forgot everything with the rows, select again what the keys say.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::reapplyKeySelection);

    // titleClicked carries the visual position, so it matches the *At methods.
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT titleClicked(horizontalHeader()->visualIndex(logical)); });
    // A column the operator widened by hand starts from there at the next fitting.
    connect(titles, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Only resizes by the operator are recorded: m_fitting is set around the grid's own
        // resizeSection calls.
        if (!m_fitting && logical < m_startWidths.size() && size > 0)
            m_startWidths[logical] = size;
    });
    // The longest value changes with the rows shown.
    auto rowsChanged = [this] {
        m_contentDirty = true;
        refit();
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_contentDirty = true; });
    viewport()->installEventFilter(this);
}

void DBGrid::setColumns(const QVector<DBGridColumn> &columns)
{
    m_model->setColumns(columns);
    // Start widths are indexed by logical column and set back to 0 with each new column list.
    m_startWidths = QVector<int>(columns.size(), 0);
}

void DBGrid::setDataset(Dataset *dataset)
{
    // Every connection from the old dataset to this grid goes, including the bulkChanged one made
    // below.
    if (Dataset *old = m_model->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(dataset);
    if (dataset) {
        connect(dataset, &Dataset::currentRowChanged, this, &DBGrid::followDataset);
        // A bulk change repaints once, at its end.
        connect(dataset, &Dataset::bulkChanged, this, [this](bool on) { viewport()->setUpdatesEnabled(!on); });
        // The view takes up the new dataset's cursor and gets width defaults straight away.
        followDataset(dataset->currentRow());
        applyFieldWidths();
    }
}

void DBGrid::selectAll()
{
    // Every row is fetched first so that selecting all covers rows not yet loaded; with a key
    // field, selectionEdited then records each row's key.
    OrviaApplication::run([this] {
        if (Dataset *ds = dataset(); ds && ds->isActive())
            ds->fetchAll();
        QTableView::selectAll();
    });
}

void DBGrid::applyFieldWidths()
{
    // Until something fits them, columns are as wide as their field's values can be
    // (within reason) and never narrower than their titles.
    Dataset *ds = dataset();
    // Widths are counted in digit widths of the grid font: text fields take their size up to 40,
    // integers 6, other fields or a field not found 10, then 10 pixels are added. With a 7-pixel
    // digit a 60-character text field gets 40 × 7 + 10 = 290, unless its title is wider.
    const QFontMetrics metrics(font());
    const int charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int f = ds->fieldIndex(m_model->columns().at(c).field);
        int chars = 10;
        if (f >= 0) {
            const FieldDef &def = ds->fields().at(f);
            if (def.isText())
                chars = std::min(def.size, 40);
            else if (def.isInteger())
                chars = 6;
        }
        const QString title = m_model->headerData(c, Qt::Horizontal).toString();
        setStartWidth(c, std::max(chars * charWidth, metrics.horizontalAdvance(title)) + 10);
    }
    refit();
}

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DBGrid::setKeyField(const QString &field)
{
    // Keys recorded under the old key field mean nothing under the new one.
    m_keys.setKeyField(field);
    m_keys.clear();
}

void DBGrid::clearKeySelection()
{
    m_keys.clear();
    if (QItemSelectionModel *sel = selectionModel()) {
        // m_applyingKeys stops selectionEdited from removing keys one by one while the view
        // clears; m_keys is already empty.
        m_applyingKeys = true;
        sel->clearSelection();
        m_applyingKeys = false;
    }
}

QItemSelectionModel::SelectionFlags DBGrid::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    // A click or move without Ctrl or Shift starts the selection afresh, rows out of sight included.
    if (keyed() && !m_following && (flags & QItemSelectionModel::Clear))
        m_keys.clear();
    return flags;
}

void DBGrid::selectionEdited(const QItemSelection &selected, const QItemSelection &deselected)
{
    Dataset *ds = dataset();
    if (!keyed() || m_applyingKeys || !ds)
        return;
    for (const QItemSelectionRange &range : deselected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_keys.remove(m_keys.keyAt(*ds, row));
    }
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_keys.add(m_keys.keyAt(*ds, row));
    }
}

void DBGrid::reapplyKeySelection()
{
    Dataset *ds = dataset();
    QItemSelectionModel *sel = selectionModel();
    // Only the selection model is changed here, and only by adding rows, never by clearing them.
    if (!keyed() || !ds || !sel || m_keys.isEmpty() || m_model->columnCount() == 0)
        return;
    const std::vector<int> rows = m_keys.shownRows(*ds);
    const int lastColumn = m_model->columnCount() - 1;
    QItemSelection selection;
    // Runs of consecutive row numbers are joined into one range over all columns: rows 2, 3, 4 and
    // 7 give the ranges 2–4 and 7–7.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.append(QItemSelectionRange(m_model->index(rows[i], 0), m_model->index(rows[j], lastColumn)));
        i = j + 1;
    }
    // Flagged so that selectionEdited does not record these rows a second time.
    m_applyingKeys = true;
    sel->select(selection, QItemSelectionModel::Select);
    m_applyingKeys = false;
}

void DBGrid::followDataset(int row)
{
    QItemSelectionModel *sel = selectionModel();
    if (!sel)
        return;
    // m_following marks moves made here, so currentChanged does not send them back to the dataset
    // and selectionCommand does not clear the keys.
    m_following = true;
    // With no valid row the current index goes; a single-row selection goes with it, a multi-row
    // one stays.
    if (row < 0 || row >= m_model->rowCount()) {
        sel->clearCurrentIndex();
        if (!m_multiSelect)
            sel->clearSelection();
    } else {
        // The current index's column is kept; when there is none or it is hidden, the leftmost
        // visible column by position is used, and logical column 0 when none is visible.
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        if (column < 0 || horizontalHeader()->isSectionHidden(column)) {
            column = 0;
            for (int pos = 0; pos < columnCount(); ++pos) {
                if (isColumnVisibleAt(pos)) {
                    column = logicalAt(pos);
                    break;
                }
            }
        }
        const QModelIndex idx = m_model->index(row, column);
        // A multi-row selection is the operator's: moving the cursor leaves it alone.
        sel->setCurrentIndex(idx, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (!horizontalHeader()->isSectionHidden(column))
            scrollTo(idx);
    }
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    Dataset *ds = m_model->dataset();
    // Moves made by followDataset, moves to the row the dataset is already on, and moves with no
    // active dataset are not sent back.
    if (m_following || !ds || !ds->isActive() || !current.isValid() || current.row() == ds->currentRow())
        return;
    const int row = current.row();
    // When the dataset refuses the move, run returns false and the view is put back on the
    // dataset's own row.
    if (!OrviaApplication::run([ds, row] { ds->setCurrentRow(row); }))
        restoreRowAfterFailure();
}

void DBGrid::restoreRowAfterFailure()
{
    // Not from inside the selection model's own notification.
    QTimer::singleShot(0, this, [this] {
        if (Dataset *ds = m_model->dataset())
            followDataset(ds->currentRow());
    });
}

int DBGrid::columnCount() const
{
    return m_model->columnCount();
}

int DBGrid::logicalAt(int position) const
{
    // Positions are visual; any position outside the column count gives -1, which the callers read
    // as no column.
    if (position < 0 || position >= columnCount())
        return -1;
    return horizontalHeader()->logicalIndex(position);
}

int DBGrid::positionOf(const QString &field) const
{
    for (int pos = 0; pos < columnCount(); ++pos) {
        // Field names are matched without regard to letter case.
        if (fieldAt(pos).compare(field, Qt::CaseInsensitive) == 0)
            return pos;
    }
    return -1;
}

QString DBGrid::fieldAt(int position) const
{
    const int logical = logicalAt(position);
    return logical < 0 ? QString() : m_model->columns().at(logical).field;
}

QString DBGrid::titleAt(int position) const
{
    const int logical = logicalAt(position);
    return logical < 0 ? QString() : m_model->headerData(logical, Qt::Horizontal).toString();
}

bool DBGrid::isColumnVisibleAt(int position) const
{
    const int logical = logicalAt(position);
    return logical >= 0 && !horizontalHeader()->isSectionHidden(logical);
}

void DBGrid::setColumnVisibleAt(int position, bool visible)
{
    const int logical = logicalAt(position);
    if (logical < 0)
        return;
    horizontalHeader()->setSectionHidden(logical, !visible);
    // A section comes back as wide as it was when hidden; the fitting starts from the start width.
    if (visible && m_fit && m_startWidths.value(logical) > 0) {
        m_fitting = true;
        horizontalHeader()->resizeSection(logical, m_startWidths.at(logical));
        m_fitting = false;
    }
    refit();
}

void DBGrid::hideAllColumns()
{
    for (int logical = 0; logical < columnCount(); ++logical)
        horizontalHeader()->setSectionHidden(logical, true);
}

int DBGrid::columnWidthAt(int position) const
{
    const int logical = logicalAt(position);
    if (logical < 0)
        return 0;
    // Without fitting the shown width is the width; with fitting the start width is reported, and
    // 0 for a hidden column.
    if (!m_fit)
        return horizontalHeader()->sectionSize(logical);
    return horizontalHeader()->isSectionHidden(logical) ? 0 : m_startWidths.value(logical);
}

void DBGrid::setColumnWidthAt(int position, int width)
{
    const int logical = logicalAt(position);
    if (logical < 0)
        return;
    setStartWidth(logical, width);
    refit();
}

int DBGrid::shownWidthAt(int position) const
{
    const int logical = logicalAt(position);
    return logical < 0 ? 0 : horizontalHeader()->sectionSize(logical);
}

void DBGrid::setStartWidth(int logical, int width)
{
    // Grown to the full column count when the logical index is past the end.
    if (logical >= m_startWidths.size())
        m_startWidths.resize(m_model->columnCount());
    m_startWidths[logical] = width;
    // With fitting on, the fitting sizes what shows; a hidden column is sized when shown.
    if (m_fit)
        return;
    m_fitting = true;
    horizontalHeader()->resizeSection(logical, width);
    m_fitting = false;
}

void DBGrid::beginWidthChanges()
{
    ++m_widthBatch;
}

void DBGrid::endWidthChanges()
{
    // Only the outermost endWidthChanges refits; an end with no matching begin finds the count at
    // 0 and does nothing.
    if (m_widthBatch > 0 && --m_widthBatch == 0)
        refit();
}

void DBGrid::moveColumn(int fromPosition, int toPosition)
{
    if (fromPosition < 0 || fromPosition >= columnCount() || toPosition < 0 || toPosition >= columnCount())
        return;
    // moveSection takes visual indexes, which are exactly the positions.
    horizontalHeader()->moveSection(fromPosition, toPosition);
}

QStringList DBGrid::visibleFields() const
{
    QStringList out;
    for (int pos = 0; pos < columnCount(); ++pos) {
        if (isColumnVisibleAt(pos))
            out << fieldAt(pos);
    }
    return out;
}

int DBGrid::titleWidthAt(int position) const
{
    const int logical = logicalAt(position);
    if (logical < 0)
        return 0;
    // Measured in the column's title font, bold included, so a bold title reports its bold width.
    return QFontMetrics(m_model->titleFont(logical)).horizontalAdvance(titleAt(position));
}

// ------------------------------------------------------------------ selecting by program

void DBGrid::selectKeys(const QList<QVariant> &keys)
{
    // Without a key field nothing is recorded; the keys are added to those already selected rather
    // than replacing them.
    if (!keyed())
        return;
    for (const QVariant &k : keys)
        m_keys.add(k);
    reapplyKeySelection();
}

// ------------------------------------------------------------------ deleting

const QString DBGrid::kDeleteOne = QStringLiteral("Delete record?");
const QString DBGrid::kDeleteMany = QStringLiteral("Delete all selected records?");

void DBGrid::onKeyPress(QKeyEvent *event)
{
    // Ctrl+Delete only, with the keypad flag ignored so either Delete key works; any other
    // modifier passes the key on.
    if (m_confirmDelete && event->key() == Qt::Key_Delete
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        event->accept();
        deleteWithConfirmation();
        return;
    }
    GuardedEvents::onKeyPress(event);
}

void DBGrid::deleteWithConfirmation()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    std::vector<int> rows;
    // Without a key field rows stays empty, so the question is about one record and the current
    // row is deleted.
    if (keyed())
        rows = m_keys.shownRows(*ds);
    // One selected key or none asks about a single record and removes the dataset's current row.
    const bool several = rows.size() > 1;
    if (Dialogs::ask(QStringLiteral("Orvia Nova: conferma eliminazione"), several ? kDeleteMany : kDeleteOne)
        != Dialogs::Answer::Yes)
        return;
    // Clears the keys on every way out once the operator has answered Yes, the early return and
    // exceptions included.
    struct Forget
    {
        DBGrid *grid;
        ~Forget() { grid->clearKeySelection(); }
    } forget{this};
    if (!several) {
        ds->remove();
        return;
    }
    // Bookmarks stay put while the rows before them go.
    std::vector<Dataset::Bookmark> marks;
    marks.reserve(rows.size());
    // The cursor visits each row to take its bookmark; all marks are taken before any row is
    // deleted, since row numbers shift as rows go.
    for (int row : rows) {
        ds->setCurrentRow(row);
        marks.push_back(ds->bookmark());
    }
    Dataset::Bulk bulk(*ds);
    for (Dataset::Bookmark mark : marks) {
        // A bookmark that no longer leads to a row is skipped.
        if (ds->gotoBookmark(mark))
            ds->remove();
    }
}

