// Opening, the cursor, reading values and the table model.
#include "data/Dataset.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// A screenful and then some: what a view shows before the rest of its rows come.
constexpr int kFirstRows = 100;
// Rows read between two looks at the clock.
constexpr int kRowsPerRead = 16;
// A slice leaves the window to its events after this long, well inside a repaint.
constexpr qint64 kSliceNs = 15'000'000;

} // namespace

// The slice timer is a child of the dataset and goes with it.
Dataset::Dataset(const QString &name, Connection *connection, QObject *parent)
    : QAbstractTableModel(parent), m_name(name), m_conn(connection), m_sliceTimer(new QTimer(this))
{
    // A disconnect drops the rows; going off line does not emit this signal, so the rows stay.
    connect(m_conn, &Connection::aboutToDisconnect, this, [this] { close(); });
    // Off line a dataset keeps its rows: the rest of a fetch is read while the link is still
    // there. A link already lost takes the list with it, as a part would pass for the whole.
    connect(m_conn, &Connection::aboutToDetach, this, [this] {
        // Nothing to finish when no result is still being read.
        if (!fetching())
            return;
        try {
            // Reads the rest while the attachment still exists; a failure goes unannounced here,
            // and readOn then closes the dataset.
            readOn(ReadOn::ToTheEnd, false);
        } catch (const DbError &) {
            // The recovery that detaches the connection speaks to the operator.
        }
    });
    // Interval zero: each timeout comes as soon as the event loop is free, one slice per turn.
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &Dataset::fetchNextSlice);
}

Dataset::~Dataset() = default;

// ------------------------------------------------------------------ definition

void Dataset::setFieldDefs(const FieldDefs &defs)
{
    // Closing first, since the rows in the store were laid out for the old fields.
    close();
    m_fields = defs;
    // No defs means fetch takes the fields from each result.
    m_fixedFields = !defs.isEmpty();
    m_index.clear();
    // Names are keyed in upper case, which makes fieldIndex and field() case-insensitive.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).name.toUpper(), i);
    // The filter condition has to be bound again against the new fields.
    m_conditionBound = false;
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

const FieldDef &Dataset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo %2 non trovato").arg(m_name, name), DbError::Kind::FieldMissing);
    return m_fields.at(i);
}

void Dataset::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_table = table;
    m_keys = keyFields;
}

void Dataset::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

// ------------------------------------------------------------------ opening

void Dataset::open()
{
    if (isActive())
        return;
    if (m_sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("%1: nessuna istruzione SQL da eseguire").arg(m_name), DbError::Kind::BadStatement);
    try {
        // Inside guarded, a lost connection may be recovered and the whole fetch run again; raise
        // hands any error to onError before rethrowing.
        m_conn->guarded([&] { fetch(m_sql, m_params); });
    } catch (const DbError &e) {
        raise(e);
    }
}

void Dataset::open(const QString &sql, const QVariantMap &params)
{
    reopen(sql, params, false);
}

void Dataset::openInSlices(const QString &sql, const QVariantMap &params)
{
    reopen(sql, params, true);
}

void Dataset::reopen(const QString &sql, const QVariantMap &params, bool inSlices)
{
    // An empty statement still replaces the old one: setSql closes the dataset, then it throws.
    if (sql.trimmed().isEmpty()) {
        setSql(sql);
        m_params = params;
        throw DbError(QStringLiteral("%1: nessuna istruzione SQL da eseguire").arg(m_name), DbError::Kind::BadStatement);
    }
    // With no rows on screen there is nothing to keep: the new statement is stored and fetched
    // directly.
    if (!isActive()) {
        setSql(sql);
        m_params = params;
        try {
            m_conn->guarded([&] { fetch(m_sql, m_params, inSlices); });
        } catch (const DbError &e) {
            raise(e);
        }
        return;
    }
    // The rows on screen give way only to the new result: when the connection is lost and
    // the operator takes it off line, or it cannot be made again, the grid keeps what it had.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    // Kept so that, when the new result never arrives, the statement still matches the rows on
    // screen.
    const QString oldSql = m_sql;
    const QVariantMap oldParams = m_params;
    m_sql = sql;
    m_params = params;
    try {
        m_conn->guarded([&] { fetch(m_sql, m_params, inSlices); });
    } catch (const SilentAbort &) {
        m_sql = oldSql;
        m_params = oldParams;
        throw;
    } catch (const DbError &e) {
        // A lost connection that left the old rows keeps them with their statement; any other
        // failure with old rows still there closes the dataset.
        if (isActive() && e.kind() == DbError::Kind::LostConnection) {
            m_sql = oldSql;
            m_params = oldParams;
        } else if (isActive()) {
            close();
        } else {
            // The rows went while the result was being read: tell the controls.
            m_eof = m_bof = true;
            Q_EMIT activeChanged(false);
            announceState();
            notifyCurrent();
        }
        raise(e);
    }
}

void Dataset::fetch(const QString &sql, const QVariantMap &params, bool inSlices)
{
    abandonFetch(); // it read the statement being replaced
    // Opened before anything is cleared, so a refused statement leaves the old rows untouched.
    std::unique_ptr<ResultCursor> cursor = ResultCursor::open(*m_conn, sql, params);
    WaitCursor wait;

    // First result column whose name matches ignoring case; -1 when none does.
    auto columnOf = [&cursor](const QString &name) {
        for (int i = 0; i < cursor->columnCount(); ++i) {
            if (cursor->columnName(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    FieldDefs defs = m_fields;
    std::vector<int> source; // result column of each field
    // Each fixed field must be in the result, in any order: fields ID, NAME over columns NAME, ID,
    // NOTE give source {1, 0}, and NOTE is not read.
    if (m_fixedFields) {
        for (const FieldDef &f : std::as_const(m_fields)) {
            const int i = columnOf(f.name);
            if (i < 0)
                throw DbError(QStringLiteral("Impossibile aprire %1: il campo %2 manca nel risultato dell'istruzione")
                                  .arg(m_name, f.name),
                              DbError::Kind::FieldMissing);
            source.push_back(i);
        }
    } else {
        // Without fixed fields every result column becomes a field labelled with its own name.
        defs.clear();
        for (int i = 0; i < cursor->columnCount(); ++i) {
            FieldDef f;
            f.name = cursor->columnName(i);
            f.type = cursor->columnType(i);
            f.label = f.name;
            defs.append(f);
            source.push_back(i);
        }
    }

    QVector<FieldType> types;
    for (const FieldDef &f : std::as_const(defs))
        types.append(f.type);

    // resetBegin and resetEnd bracket the change for attached views, on the failure path below as
    // well.
    resetBegin();
    clearRows();
    m_store.reset(types);
    // The last result of this dataset is the best guess at the size of the next one.
    m_store.reserve(m_rowsHint, m_textHint);
    if (!m_fixedFields) {
        m_fields = defs;
        m_index.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            m_index.insert(m_fields.at(i).name.toUpper(), i);
        m_conditionBound = false;
    }

    // An ordering of the program's own needs every row before the first can be shown.
    if (sortColumn() >= 0)
        inSlices = false;
    try {
        // In slices only the first 100 rows are read here; otherwise all of them.
        cursor->read(m_store, source, inSlices ? kFirstRows : INT_MAX);
    } catch (...) {
        m_store.clear();
        m_state = State::Inactive;
        m_current = -1;
        resetEnd();
        throw;
    }
    // Hints come only from a complete result; a sliced one records them in endFetch.
    if (cursor->atEnd()) {
        m_rowsHint = m_store.rowCount();
        m_textHint = m_store.arenaBytes();
    }
    // m_base starts as the physical rows in order: 0, 1, 2 and so on.
    m_base.resize(size_t(m_store.rowCount()));
    for (int i = 0; i < m_store.rowCount(); ++i)
        m_base[size_t(i)] = i;

    // Taken before the state changes, so activeChanged(true) goes out only when the dataset was
    // closed.
    const bool wasActive = isActive();
    m_state = State::Browse;
    try {
        if (m_filtered)
            bindCondition();
    } catch (const ConditionError &) {
        // A condition that does not fit the new fields shows everything rather than nothing.
        m_filtered = false;
    }
    rebuildView();
    resetEnd();
    m_current = -2; // bound controls must hear about the new rows even on the same index
    m_rowAtDisable = -2;
    // moveTo sets m_bof and m_eof only from emptiness; m_bof is then set for the first row.
    moveTo(m_view.empty() ? -1 : 0);
    m_bof = true;
    if (!wasActive)
        Q_EMIT activeChanged(true);
    announceState();
    // A complete read emits no fetchFinished; only sliced opens announce their end.
    if (!inSlices)
        return;
    if (!cursor->atEnd()) {
        // The cursor and its column map stay for fetchNextSlice, which the timer drives.
        m_cursor = std::move(cursor);
        m_source = std::move(source);
        m_sliceTimer->start();
        return;
    }
    // A sliced open whose first read already reached the end finishes at once.
    Q_EMIT fetchFinished();
}

void Dataset::fetchNextSlice()
{
    // A timeout after close or endFetch finds no cursor and does nothing.
    if (!m_cursor)
        return;
    try {
        readOn(ReadOn::OneSlice, true);
    } catch (const DbError &) {
        // Nothing may throw through the event loop: the error went out as a signal.
    }
}

void Dataset::fetchAll()
{
    // Without a cursor every row is already in.
    if (!m_cursor)
        return;
    WaitCursor wait;
    try {
        readOn(ReadOn::ToTheEnd, true);
    } catch (const DbError &e) {
        raise(e);
    }
}

void Dataset::readOn(ReadOn how, bool announceFailure)
{
    // Rows before from are already shown; showFetched adds only those read here.
    const int from = m_store.rowCount();
    try {
        if (how == ReadOn::ToTheEnd) {
            m_cursor->read(m_store, m_source, INT_MAX);
        } else {
            // Reads 16 rows at a time until the end or 15 ms: at 2 ms a batch, 7 batches reach 14
            // ms and go on, the 8th reaches 16 ms and stops, 128 rows.
            QElapsedTimer clock;
            clock.start();
            do {
                m_cursor->read(m_store, m_source, kRowsPerRead);
            } while (!m_cursor->atEnd() && clock.nsecsElapsed() < kSliceNs);
        }
    } catch (const DbError &e) {
        // A part of the rows would pass for all of them.
        close();
        if (announceFailure)
            Q_EMIT fetchFailed(e.message());
        Q_EMIT fetchFinished();
        throw;
    }
    showFetched(from);
    // Reaching the end drops the cursor, stops the timer and records the size hints.
    if (m_cursor && m_cursor->atEnd())
        endFetch();
}

void Dataset::showFetched(int fromPhysical)
{
    const int to = m_store.rowCount();
    if (fromPhysical >= to)
        return;
    // New physical rows get -1, the view position of a row not shown.
    m_viewPos.resize(size_t(to), -1);
    // The condition narrows the new rows only when filtering is on, the condition has text and it
    // is bound to the fields.
    const bool narrowed = m_filtered && !m_condition.isEmpty() && m_conditionBound;
    std::vector<int> shown;
    shown.reserve(size_t(to - fromPhysical));
    // One buffer reused by text() for every cell the condition looks at.
    std::string scratch;
    for (int r = fromPhysical; r < to; ++r) {
        m_base.push_back(r);
        if (m_orderValid)
            m_order.push_back(r); // no ordering of its own while rows come in
        if (!narrowed || m_condition.matches([&](int col) { return m_store.text(r, col, scratch); }))
            shown.push_back(r);
    }
    if (shown.empty())
        return;
    const int at = int(m_view.size());
    // Inside a bulk change the rows go in without per-row model signals.
    if (m_bulk == 0)
        beginInsertRows(QModelIndex(), at, at + int(shown.size()) - 1);
    m_view.insert(m_view.end(), shown.begin(), shown.end());
    renumberFrom(at);
    if (m_bulk == 0)
        endInsertRows();
    // The first rows shown after an empty start become current; -2 makes moveTo(0) differ from any
    // earlier index.
    if (m_current < 0) {
        m_current = -2;
        moveTo(0);
    }
}

void Dataset::endFetch()
{
    m_sliceTimer->stop();
    m_cursor.reset();
    m_source.clear();
    m_rowsHint = m_store.rowCount();
    m_textHint = m_store.arenaBytes();
    Q_EMIT fetchFinished();
}

// Unlike endFetch, it emits no fetchFinished and keeps the size hints as they were.
void Dataset::abandonFetch()
{
    m_sliceTimer->stop();
    m_cursor.reset();
    m_source.clear();
}

int Dataset::recordCount() const
{
    // The count is of every row, whatever is still to come.
    const_cast<Dataset *>(this)->fetchAll();
    return int(m_view.size());
}

void Dataset::close()
{
    // The cursor goes even when the dataset is already inactive.
    abandonFetch();
    if (!isActive())
        return;
    resetBegin();
    m_store.clear();
    clearRows();
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    resetEnd();
    Q_EMIT activeChanged(false);
    announceState();
    notifyCurrent();
}

void Dataset::refresh()
{
    requireActive();
    // A pending edit is posted before the rows are read again, so it is not lost.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Find the same row again by its key (or all its values when there is no key).
    QVector<QVariant> keyValues;
    QVector<int> keyCols;
    const int p = physical();
    if (p >= 0) {
        for (const QString &k : std::as_const(m_keys))
            keyCols.append(fieldIndex(k));
        // A key field missing from the fields, or no key at all, falls back to every column.
        if (keyCols.contains(-1) || keyCols.isEmpty()) {
            keyCols.clear();
            for (int c = 0; c < fieldCount(); ++c)
                keyCols.append(c);
        }
        for (int c : std::as_const(keyCols))
            keyValues.append(m_store.value(p, c));
    }
    const int oldRow = m_current;
    try {
        // The rows are read again whole, not in slices.
        m_conn->guarded([&] { fetch(m_sql, m_params); });
    } catch (const DbError &e) {
        raise(e);
    }
    if (p < 0 || m_view.empty())
        return;
    // First row whose key values all match: key ID with value 42 finds the row with ID 42 wherever
    // it now sits.
    for (int i = 0; i < int(m_view.size()); ++i) {
        bool same = true;
        for (int k = 0; k < keyCols.size() && same; ++k)
            same = sameValue(m_store.value(m_view[size_t(i)], keyCols.at(k)), keyValues.at(k));
        if (same) {
            moveTo(i);
            return;
        }
    }
    // Not found: the same position, clamped to the new last row.
    moveTo(std::min(oldRow, int(m_view.size()) - 1));
}

int Dataset::execSql(const QString &sql, const QVariantMap &params)
{
    try {
        // raise always throws, so control never reaches the end of the function.
        return m_conn->execSql(sql, params);
    } catch (const DbError &e) {
        raise(e);
    }
}

// ------------------------------------------------------------------ cursor

int Dataset::physical() const
{
    // -1 when there is no current row.
    if (m_current < 0 || m_current >= int(m_view.size()))
        return -1;
    return m_view[size_t(m_current)];
}

int Dataset::viewIndexOf(int physicalRow) const
{
    // -1 also for a physical row the filter hides.
    if (physicalRow < 0 || physicalRow >= int(m_viewPos.size()))
        return -1;
    return m_viewPos[size_t(physicalRow)];
}

// A bookmark is a physical row number, valid only until the rows are read again.
int Dataset::rowOfBookmark(Bookmark bookmark) const
{
    return viewIndexOf(bookmark);
}

void Dataset::moveTo(int row)
{
    // Clamped into the view: with 5 rows, 9 gives 4 and -3 gives 0; an empty view gives -1.
    if (m_view.empty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_view.size()) - 1);
    m_eof = m_bof = m_view.empty();
    // The same row sends no signal, though m_eof and m_bof are still reset above.
    if (row == m_current)
        return;
    m_current = row;
    m_currentDirty = true;
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    // While controls are disabled or a bulk change runs, the signal is held for enableControls to
    // decide.
    if (m_disableCount > 0 || m_bulk > 0) {
        m_currentDirty = true;
        return;
    }
    m_currentDirty = false;
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::setCurrentRow(int row)
{
    requireActive();
    if (row == m_current)
        return;
    // A refused post throws before the move, leaving the edited row current.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    moveTo(row);
}

void Dataset::first()
{
    setCurrentRow(0);
    // Set after the move, which only sets them from emptiness.
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    fetchAll();
    setCurrentRow(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    requireActive();
    if (m_current + 1 >= int(m_view.size()))
        fetchAll(); // a walk over the rows goes on into those still to come
    // Still no next row after reading them all: at the end, and the row stays.
    if (m_current + 1 >= int(m_view.size())) {
        m_eof = true;
        return;
    }
    setCurrentRow(m_current + 1);
    m_bof = false;
}

void Dataset::prior()
{
    requireActive();
    // Already on the first row, or none: only m_bof changes.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    setCurrentRow(m_current - 1);
    m_eof = false;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw DbError(QStringLiteral("%1: campo %2 non trovato").arg(m_name, fieldName), DbError::Kind::FieldMissing);
    // Searches every row, those still to be read included.
    fetchAll();
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant v = m_store.value(m_view[size_t(i)], col);
        // Null matches only null; otherwise QVariant equality decides.
        if (v.isNull() ? value.isNull() : (!value.isNull() && v == value)) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    return physical();
}

bool Dataset::gotoBookmark(Bookmark bookmark)
{
    const int i = viewIndexOf(bookmark);
    if (i < 0)
        return false;
    setCurrentRow(i);
    return true;
}

void Dataset::disableControls()
{
    // Counted: only the outermost call records the row, with the dirty flag clear.
    if (m_disableCount++ == 0) {
        m_rowAtDisable = bookmark();
        m_currentDirty = false;
    }
}

void Dataset::enableControls()
{
    if (m_disableCount == 0)
        return;
    // A loop that came back to where it started has nothing to tell the controls.
    if (--m_disableCount == 0 && m_currentDirty && bookmark() != m_rowAtDisable)
        notifyCurrent();
    m_currentDirty = false;
}

// ------------------------------------------------------------------ values

QVariant Dataset::value(int column) const
{
    if (column < 0 || column >= fieldCount())
        return QVariant();
    const int p = physical();
    // The row in Edit or Insert reads from the edit buffer, not from the store.
    if ((m_state == State::Edit || m_state == State::Insert) && p == m_editRow && p >= 0)
        return m_buffer.value(column);
    if (p < 0)
        return QVariant();
    return m_store.value(p, column);
}

QVariant Dataset::value(const QString &fieldName) const
{
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw DbError(QStringLiteral("%1: campo %2 non trovato").arg(m_name, fieldName), DbError::Kind::FieldMissing);
    return value(col);
}

QString Dataset::text(const QString &fieldName) const
{
    const int col = fieldIndex(fieldName);
    return displayText(value(fieldName), m_fields.at(col).type);
}

bool Dataset::isNull(const QString &fieldName) const
{
    return value(fieldName).isNull();
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= int(m_view.size()) || column < 0 || column >= fieldCount())
        return QVariant();
    const int p = m_view[size_t(row)];
    if ((m_state == State::Edit || m_state == State::Insert) && p == m_editRow)
        return m_buffer.value(column);
    return m_store.value(p, column);
}

QString Dataset::displayText(const QVariant &v, FieldType type)
{
    // A null shows as empty text whatever the type.
    if (v.isNull())
        return QString();
    switch (type) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default:
        return v.toString();
    }
}

QVector<QVariant> Dataset::rowValues(int physicalRow) const
{
    QVector<QVariant> values(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        values[c] = m_store.value(physicalRow, c);
    return values;
}

void Dataset::storeRow(int physicalRow, const QVector<QVariant> &values)
{
    // Missing trailing values are stored as null: values.value(c) gives an empty QVariant past the
    // end.
    for (int c = 0; c < fieldCount(); ++c)
        m_store.setValue(physicalRow, c, values.value(c));
}

// ------------------------------------------------------------------ errors

void Dataset::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("%1 non è aperto").arg(m_name));
}

void Dataset::raise(const DbError &error)
{
    // The handler sees the error first, then it is thrown again as a DbError.
    if (onError)
        onError(*this, error);
    throw error;
}

// ------------------------------------------------------------------ table model

int Dataset::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_view.size());
}

int Dataset::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fieldCount();
}

QVariant Dataset::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_view.size()) || index.column() >= fieldCount())
        return QVariant();
    const FieldDef &f = m_fields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(valueAt(index.row(), index.column()), f.type);
    case Qt::EditRole:
        return valueAt(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Centred fields centre; the rest align left and vertically centred.
        return f.centered ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= fieldCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef &f = m_fields.at(section);
    // An empty label falls back to the field name.
    return f.label.isEmpty() ? f.name : f.label;
}

Qt::ItemFlags Dataset::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable: views cannot edit cells in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
