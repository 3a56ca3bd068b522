// Which rows a dataset shows and in which order: the client order (computed once per
// sort or change of the rows), the row condition over it, the map from physical rows
// to shown rows, and the model notifications, which bulk mode holds back.
#include "data/Dataset.h"

#include <algorithm>

// ------------------------------------------------------------------ row condition and order

void Dataset::bindCondition()
{
    // The condition stays bound until setFilter replaces it, so names are turned into column
    // indexes only once.
    if (m_conditionBound || m_condition.isEmpty())
        return;
    // The binding is done on a copy. If bind throws, m_condition and its flag are left as they
    // were.
    RowCondition c = m_condition;
    c.bind([this](const QString &f) { return fieldIndex(f); });
    m_condition = c;
    m_conditionBound = true;
}

void Dataset::setFilter(const QString &text)
{
    fetchAll(); // a condition is met by rows of the whole list
    RowCondition c;
    if (!text.trimmed().isEmpty()) {
        // parse can throw before anything has been assigned, so malformed text leaves the old
        // condition and its text in force.
        c = RowCondition::parse(text);
        if (!m_fields.isEmpty())
            c.bind([this](const QString &f) { return fieldIndex(f); });
    }
    m_condition = c;
    // When no fields are known yet, the condition is left unbound. rebuildView then shows every
    // row until setFiltered binds it on an active dataset.
    m_conditionBound = !m_fields.isEmpty();
    m_filterText = text;
    // The condition changes the shown rows only while filtering is on.
    if (m_filtered)
        reshow();
    Q_EMIT filterChanged();
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    fetchAll();
    if (on && isActive())
        bindCondition();
    m_filtered = on;
    reshow();
    Q_EMIT filterChanged();
}

void Dataset::setSort(const QString &fieldName, bool descending)
{
    fetchAll();
    // Only a change of field or direction drops the cached order. Calling it again with the same
    // sort just rebuilds the view on top of that order.
    if (fieldName != m_sortField || descending != m_sortDescending)
        m_orderValid = false;
    m_sortField = fieldName;
    m_sortDescending = descending;
    reshow();
}

void Dataset::clearSort()
{
    setSort(QString(), false);
}

int Dataset::sortColumn() const
{
    return m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
}

void Dataset::reshow()
{
    if (!isActive())
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int keep = bookmark();
    resetBegin();
    rebuildView();
    resetEnd();
    // -2 is neither a shown row nor the empty marker -1, so whatever index the kept row lands on
    // differs from m_current.
    m_current = -2;
    const int i = viewIndexOf(keep);
    // When the kept row is filtered out or gone, the cursor falls back to the first shown row.
    moveTo(i >= 0 ? i : 0);
}

void Dataset::rebuildView()
{
    // The sorted order is cached. Turning the filter on or off reuses it without sorting again.
    if (!m_orderValid) {
        m_order = m_base;
        const int sortCol = sortColumn();
        if (sortCol >= 0)
            m_store.sortRows(m_order, sortCol, m_sortDescending);
        m_orderValid = true;
    }
    if (m_filtered && !m_condition.isEmpty() && m_conditionBound) {
        // The buffer is reused for the text of every row the condition reads.
        std::string scratch;
        m_view.clear();
        for (int r : m_order) {
            if (m_condition.matches([&](int col) { return m_store.text(r, col, scratch); }))
                m_view.push_back(r);
        }
    } else {
        m_view = m_order;
    }
    // The map covers every physical row: -1 for a hidden row, filled in for the shown rows by
    // renumberFrom.
    m_viewPos.assign(size_t(m_store.rowCount()), -1);
    renumberFrom(0);
}

void Dataset::renumberFrom(int viewIndex)
{
    // Entries before viewIndex are left as they are; only the shifted tail is rewritten.
    for (size_t i = size_t(std::max(viewIndex, 0)); i < m_view.size(); ++i)
        m_viewPos[size_t(m_view[i])] = int(i);
}

void Dataset::insertIntoView(int at, int physicalRow, int beforePhysical)
{
    m_viewPos.resize(size_t(m_store.rowCount()), -1);
    auto splice = [&](std::vector<int> &rows) {
        // A negative beforePhysical, or one not found, appends the row at the end. `at` is the
        // index in the view and is chosen on its own.
        const auto where = beforePhysical < 0 ? rows.end() : std::find(rows.begin(), rows.end(), beforePhysical);
        rows.insert(where, physicalRow);
    };
    splice(m_base);
    // An invalid order is rebuilt from m_base later, so it does not need the splice.
    if (m_orderValid)
        splice(m_order);
    // In bulk mode the single reset at endBulk covers this insert.
    if (m_bulk == 0)
        beginInsertRows(QModelIndex(), at, at);
    // For example, view [4,7,2] with at=1 and physical row 9 becomes [4,9,7,2]; renumbering gives
    // 9→1, 7→2 and 2→3.
    m_view.insert(m_view.begin() + at, physicalRow);
    renumberFrom(at);
    if (m_bulk == 0)
        endInsertRows();
}

void Dataset::removeFromView(int physicalRow)
{
    auto drop = [physicalRow](std::vector<int> &rows) {
        const auto it = std::find(rows.begin(), rows.end(), physicalRow);
        if (it != rows.end())
            rows.erase(it);
    };
    // A hidden row also leaves m_base and m_order, but then it changes neither the view nor the
    // cursor.
    drop(m_base);
    if (m_orderValid)
        drop(m_order);
    const int i = viewIndexOf(physicalRow);
    if (i < 0)
        return;
    if (m_bulk == 0)
        beginRemoveRows(QModelIndex(), i, i);
    m_view.erase(m_view.begin() + i);
    m_viewPos[size_t(physicalRow)] = -1;
    renumberFrom(i);
    if (m_bulk == 0)
        endRemoveRows();
    const int keep = m_current;
    m_current = -2;
    // The cursor keeps its index, clamped to the new end. Current row 3 of a view that drops to 3
    // rows goes to 2; an empty view gives -1.
    moveTo(std::min(keep, int(m_view.size()) - 1));
}

void Dataset::clearRows()
{
    m_base.clear();
    m_order.clear();
    m_orderValid = false;
    m_view.clear();
    m_viewPos.clear();
    // The change log and any edit under way refer to physical rows, so they go with the rows.
    forgetLog();
    m_buffer.clear();
    m_original.clear();
    m_editRow = -1;
}

int Dataset::longestTextRow(int column) const
{
    if (column < 0 || column >= fieldCount() || !m_fields.at(column).isText())
        return -1;
    // Counting characters straight off the stored UTF-8 keeps this cheap at every keystroke.
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < m_view.size(); ++i) {
        const std::optional<std::string_view> v = m_store.rawText(m_view[i], column);
        // Characters never outnumber bytes, so a value with no more bytes than the best count so
        // far cannot beat it. Nulls are skipped, and so are empty texts.
        if (!v || v->size() <= bestLength)
            continue;
        size_t characters = 0;
        for (const char c : *v)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // A strict comparison keeps the earlier row when two rows tie.
        if (characters > bestLength) {
            bestLength = characters;
            best = int(i);
        }
    }
    return best;
}

// ------------------------------------------------------------------ notifications and bulk mode

void Dataset::resetBegin()
{
    // In bulk mode beginBulk has already begun the one reset that endBulk ends.
    if (m_bulk == 0)
        beginResetModel();
}

void Dataset::resetEnd()
{
    if (m_bulk == 0)
        endResetModel();
}

void Dataset::rowChanged(int viewRow)
{
    // The range is checked first because a row can be gone by the time the notice is sent, and a
    // dataset with no fields has no cells.
    if (m_bulk == 0 && viewRow >= 0 && viewRow < int(m_view.size()) && fieldCount() > 0)
        Q_EMIT dataChanged(index(viewRow, 0), index(viewRow, fieldCount() - 1));
}

void Dataset::cellChanged(int viewRow, int column)
{
    if (m_bulk == 0 && viewRow >= 0 && viewRow < int(m_view.size()))
        Q_EMIT dataChanged(index(viewRow, column), index(viewRow, column));
}

void Dataset::announceState()
{
    if (m_bulk > 0) {
        // The state signal is sent once by endBulk, with the state at that moment.
        m_stateDirty = true;
        return;
    }
    Q_EMIT stateChanged(m_state);
}

void Dataset::beginBulk()
{
    if (m_bulk == 0)
        fetchAll(); // a bulk run walks every row
    // Only the outermost call goes on to the reset.
    if (m_bulk++ > 0)
        return;
    // Everything may change from here on: views hold on until the one reset at the end.
    beginResetModel();
    m_stateDirty = false;
    Q_EMIT bulkChanged(true);
}

void Dataset::endBulk()
{
    // An endBulk without a matching beginBulk is ignored.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    endResetModel();
    Q_EMIT bulkChanged(false);
    if (m_stateDirty) {
        m_stateDirty = false;
        Q_EMIT stateChanged(m_state);
    }
    // After the reset the controls must look again, even when the cursor came back to its row.
    if (m_disableCount > 0) {
        m_currentDirty = true;
        // -2 matches no row.
        m_rowAtDisable = -2;
        return;
    }
    m_currentDirty = false;
    Q_EMIT currentRowChanged(m_current);
}
