#include "data/Dataset.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Firebird's type codes for fixed-length text (the low bit marks "nullable").
constexpr int kSqlText = 452;

FieldType typeOfResult(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::Short:
        return FieldType::Int16;
    case QMetaType::Int:
        return FieldType::Int32;
    case QMetaType::LongLong:
        return FieldType::Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    default:
        break;
    }
    return (f.typeID() & ~1) == kSqlText ? FieldType::FixedText : FieldType::Text;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    return a == b;
}

QVariant bindable(const QVariant &v, FieldType type)
{
    // The driver binds a null QString as NULL; an empty text must stay empty.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QString(QLatin1String(""));
    if (!v.isNull())
        return v;
    switch (type) {
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDate>());
    case FieldType::DateTime:
        return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Int16:
    case FieldType::Int32:
        return QVariant(QMetaType::fromType<int>());
    case FieldType::Int64:
        return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float:
        return QVariant(QMetaType::fromType<double>());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

} // namespace

Dataset::Dataset(const QString &name, Connection *connection, QObject *parent)
    : QAbstractTableModel(parent), m_name(name), m_conn(connection)
{
    connect(m_conn, &Connection::aboutToDisconnect, this, [this] { close(); });
}

Dataset::~Dataset() = default;

// ------------------------------------------------------------------ definition

void Dataset::setFieldDefs(const FieldDefs &defs)
{
    close();
    m_fields = defs;
    m_fixedFields = !defs.isEmpty();
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).name.toUpper(), i);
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
        m_conn->guarded([&] { fetch(m_sql, m_params); });
    } catch (const DbError &e) {
        raise(e);
    }
}

void Dataset::open(const QString &sql, const QVariantMap &params)
{
    setSql(sql);
    m_params = params;
    open();
}

void Dataset::fetch(const QString &sql, const QVariantMap &params)
{
    m_conn->ensureConnected();
    WaitCursor wait;
    QSqlQuery q(m_conn->db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql);

    const QSqlRecord rec = q.record();
    FieldDefs defs = m_fields;
    std::vector<int> source; // result column of each field
    if (m_fixedFields) {
        for (const FieldDef &f : std::as_const(m_fields)) {
            const int i = rec.indexOf(f.name);
            if (i < 0)
                throw DbError(QStringLiteral("Impossibile aprire %1: il campo %2 manca nel risultato dell'istruzione")
                                  .arg(m_name, f.name),
                              DbError::Kind::FieldMissing);
            source.push_back(i);
        }
    } else {
        defs.clear();
        for (int i = 0; i < rec.count(); ++i) {
            FieldDef f;
            f.name = rec.fieldName(i);
            f.type = typeOfResult(rec.field(i));
            f.label = f.name;
            defs.append(f);
            source.push_back(i);
        }
    }

    QVector<FieldType> types;
    for (const FieldDef &f : std::as_const(defs))
        types.append(f.type);

    beginResetModel();
    m_store.reset(types);
    // The last result of this dataset is the best guess at the size of the next one.
    m_store.reserve(m_rowsHint, m_textHint);
    m_base.clear();
    m_view.clear();
    m_log.clear();
    m_buffer.clear();
    m_editRow = -1;
    if (!m_fixedFields) {
        m_fields = defs;
        m_index.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            m_index.insert(m_fields.at(i).name.toUpper(), i);
        m_conditionBound = false;
    }

    const int n = int(source.size());
    try {
        while (q.next()) {
            const int row = m_store.appendRow();
            for (int c = 0; c < n; ++c) {
                const int s = source[size_t(c)];
                if (q.isNull(s))
                    continue;
                m_store.setValue(row, c, q.value(s));
            }
        }
        if (q.lastError().isValid())
            throw DbError::fromSql(q.lastError(), sql);
    } catch (...) {
        m_store.clear();
        m_state = State::Inactive;
        m_current = -1;
        endResetModel();
        throw;
    }
    m_rowsHint = m_store.rowCount();
    m_textHint = m_store.arenaBytes();
    m_base.resize(size_t(m_store.rowCount()));
    for (int i = 0; i < m_store.rowCount(); ++i)
        m_base[size_t(i)] = i;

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
    endResetModel();
    m_current = -2; // bound controls must hear about the new rows even on the same index
    m_rowAtDisable = -2;
    moveTo(m_view.empty() ? -1 : 0);
    m_bof = true;
    if (!wasActive)
        Q_EMIT activeChanged(true);
    Q_EMIT stateChanged(m_state);
}

void Dataset::close()
{
    if (!isActive())
        return;
    beginResetModel();
    m_store.clear();
    m_base.clear();
    m_view.clear();
    m_log.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_state = State::Inactive;
    m_current = -1;
    m_eof = m_bof = true;
    endResetModel();
    Q_EMIT activeChanged(false);
    Q_EMIT stateChanged(m_state);
    notifyCurrent();
}

void Dataset::refresh()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Find the same row again by its key (or all its values when there is no key).
    QVector<QVariant> keyValues;
    QVector<int> keyCols;
    const int p = physical();
    if (p >= 0) {
        for (const QString &k : std::as_const(m_keys))
            keyCols.append(fieldIndex(k));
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
        m_conn->guarded([&] { fetch(m_sql, m_params); });
    } catch (const DbError &e) {
        raise(e);
    }
    if (p < 0 || m_view.empty())
        return;
    for (int i = 0; i < int(m_view.size()); ++i) {
        bool same = true;
        for (int k = 0; k < keyCols.size() && same; ++k)
            same = sameValue(m_store.value(m_view[size_t(i)], keyCols.at(k)), keyValues.at(k));
        if (same) {
            moveTo(i);
            return;
        }
    }
    moveTo(std::min(oldRow, int(m_view.size()) - 1));
}

int Dataset::execSql(const QString &sql, const QVariantMap &params)
{
    try {
        return m_conn->execSql(sql, params);
    } catch (const DbError &e) {
        raise(e);
    }
}

// ------------------------------------------------------------------ cursor

int Dataset::physical() const
{
    if (m_current < 0 || m_current >= int(m_view.size()))
        return -1;
    return m_view[size_t(m_current)];
}

int Dataset::viewIndexOf(int physicalRow) const
{
    const auto it = std::find(m_view.begin(), m_view.end(), physicalRow);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void Dataset::moveTo(int row)
{
    if (m_view.empty())
        row = -1;
    else
        row = std::clamp(row, 0, int(m_view.size()) - 1);
    m_eof = m_bof = m_view.empty();
    if (row == m_current)
        return;
    m_current = row;
    m_currentDirty = true;
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    if (m_disableCount > 0) {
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
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    moveTo(row);
}

void Dataset::first()
{
    setCurrentRow(0);
    m_bof = true;
    m_eof = m_view.empty();
}

void Dataset::last()
{
    setCurrentRow(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

void Dataset::next()
{
    requireActive();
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
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant v = m_store.value(m_view[size_t(i)], col);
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

void Dataset::setValue(const QString &fieldName, const QVariant &v)
{
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw DbError(QStringLiteral("%1: campo %2 non trovato").arg(m_name, fieldName), DbError::Kind::FieldMissing);
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("%1 non è in modifica").arg(m_name));
    QVariant stored = v;
    const FieldDef &f = m_fields.at(col);
    if (f.type == FieldType::FixedText && !v.isNull()) {
        QString s = v.toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        stored = s;
    }
    m_buffer[col] = stored;
    const int row = viewIndexOf(m_editRow);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, col), index(row, col));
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
    for (int c = 0; c < fieldCount(); ++c)
        m_store.setValue(physicalRow, c, values.value(c));
}

// ------------------------------------------------------------------ editing

void Dataset::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("%1 non è aperto").arg(m_name));
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    Q_EMIT stateChanged(s);
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    const int p = physical();
    if (p < 0)
        throw DbError(QStringLiteral("%1 non contiene righe da modificare").arg(m_name));
    m_editRow = p;
    m_buffer = rowValues(p);
    setState(State::Edit);
}

void Dataset::insert()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (beforeInsert)
        beforeInsert(*this);
    const int at = m_current < 0 ? 0 : m_current;
    const int p = m_store.appendRow();
    // Splice the new row into the result order before the current row.
    const int before = physical();
    if (before < 0)
        m_base.push_back(p);
    else
        m_base.insert(std::find(m_base.begin(), m_base.end(), before), p);
    beginInsertRows(QModelIndex(), at, at);
    m_view.insert(m_view.begin() + at, p);
    endInsertRows();
    m_editRow = p;
    m_buffer = QVector<QVariant>(fieldCount());
    m_state = State::Insert;
    m_current = -2; // force the notification
    moveTo(at);
    Q_EMIT stateChanged(m_state);
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::append()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    if (beforeInsert)
        beforeInsert(*this);
    const int at = int(m_view.size());
    const int p = m_store.appendRow();
    m_base.push_back(p);
    beginInsertRows(QModelIndex(), at, at);
    m_view.push_back(p);
    endInsertRows();
    m_editRow = p;
    m_buffer = QVector<QVariant>(fieldCount());
    m_state = State::Insert;
    m_current = -2;
    moveTo(at);
    Q_EMIT stateChanged(m_state);
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::removeFromView(int physicalRow)
{
    const auto b = std::find(m_base.begin(), m_base.end(), physicalRow);
    if (b != m_base.end())
        m_base.erase(b);
    const int i = viewIndexOf(physicalRow);
    if (i < 0)
        return;
    beginRemoveRows(QModelIndex(), i, i);
    m_view.erase(m_view.begin() + i);
    endRemoveRows();
    const int keep = m_current;
    m_current = -2;
    moveTo(std::min(keep, int(m_view.size()) - 1));
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        const int p = m_editRow;
        m_buffer.clear();
        m_editRow = -1;
        m_state = State::Browse;
        removeFromView(p);
        Q_EMIT stateChanged(m_state);
    } else if (m_state == State::Edit) {
        const int row = viewIndexOf(m_editRow);
        m_buffer.clear();
        m_editRow = -1;
        setState(State::Browse);
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, fieldCount() - 1));
        notifyCurrent();
    }
}

void Dataset::checkRequired(const QVector<QVariant> &values) const
{
    for (int c = 0; c < fieldCount(); ++c) {
        const FieldDef &f = m_fields.at(c);
        if (!f.required || f.autoGenerated)
            continue;
        const QVariant &v = values.at(c);
        if (v.isNull() || (f.isText() && v.toString().isEmpty()))
            throw DbError(QStringLiteral("Il campo %1 deve avere un valore").arg(f.label.isEmpty() ? f.name : f.label),
                          DbError::Kind::RequiredField);
    }
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("%1 è di sola lettura").arg(m_name));
    const int p = m_editRow;
    const QVector<QVariant> values = m_buffer;
    const bool inserting = m_state == State::Insert;
    try {
        checkRequired(values);
        if (m_cached) {
            if (inserting) {
                m_log.push_back({Change::Kind::Insert, p, {}});
            } else {
                const auto logged = std::find_if(m_log.begin(), m_log.end(), [p](const Change &c) { return c.row == p; });
                if (logged == m_log.end())
                    m_log.push_back({Change::Kind::Modify, p, rowValues(p)});
            }
            storeRow(p, values);
        } else if (inserting) {
            m_conn->guarded([&] { writeInsert(p, values); });
        } else {
            const QVector<QVariant> original = rowValues(p);
            m_conn->guarded([&] { writeUpdate(original, values); });
            storeRow(p, values);
        }
    } catch (const DbError &e) {
        if (onPostError)
            onPostError(*this, e);
        raise(e);
    }
    m_buffer.clear();
    m_editRow = -1;
    setState(State::Browse);
    const int row = viewIndexOf(p);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, fieldCount() - 1));
    notifyCurrent();
}

void Dataset::writeInsert(int physicalRow, const QVector<QVariant> &values)
{
    m_conn->ensureConnected();
    WaitCursor wait;
    QStringList cols, marks, returning;
    QVector<int> bound;
    for (int c = 0; c < fieldCount(); ++c) {
        const FieldDef &f = m_fields.at(c);
        if (f.readOnly)
            continue;
        if (f.autoGenerated && values.at(c).isNull()) {
            returning << f.name;
            continue;
        }
        cols << f.name;
        marks << QStringLiteral(":p%1").arg(c);
        bound << c;
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!returning.isEmpty())
        sql += QStringLiteral(" RETURNING ") + returning.join(QLatin1Char(','));
    QSqlQuery q(m_conn->db());
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    for (int c : std::as_const(bound))
        q.bindValue(QStringLiteral(":p%1").arg(c), bindable(values.at(c), m_fields.at(c).type));
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql);
    QVector<QVariant> stored = values;
    if (!returning.isEmpty() && q.next()) {
        for (int i = 0; i < returning.size(); ++i)
            stored[fieldIndex(returning.at(i))] = q.value(i);
    }
    storeRow(physicalRow, stored);
}

void Dataset::writeUpdate(const QVector<QVariant> &original, const QVector<QVariant> &values)
{
    QStringList sets;
    QVector<int> changed;
    for (int c = 0; c < fieldCount(); ++c) {
        if (m_fields.at(c).readOnly || sameValue(original.at(c), values.at(c)))
            continue;
        sets << QStringLiteral("%1=:p%2").arg(m_fields.at(c).name).arg(c);
        changed << c;
    }
    if (changed.isEmpty())
        return;
    m_conn->ensureConnected();
    WaitCursor wait;
    QStringList where;
    for (const QString &k : std::as_const(m_keys))
        where << QStringLiteral("%1=:k%2").arg(k).arg(fieldIndex(k));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
    QSqlQuery q(m_conn->db());
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    for (int c : std::as_const(changed))
        q.bindValue(QStringLiteral(":p%1").arg(c), bindable(values.at(c), m_fields.at(c).type));
    for (const QString &k : std::as_const(m_keys)) {
        const int c = fieldIndex(k);
        q.bindValue(QStringLiteral(":k%1").arg(c), bindable(original.at(c), m_fields.at(c).type));
    }
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql);
    if (q.numRowsAffected() == 0)
        throw DbError(QStringLiteral("Modifica non salvata: la riga è stata modificata o eliminata da un altro utente. Ricarica i dati e riprova"),
                      DbError::Kind::RecordChanged);
}

void Dataset::writeDelete(const QVector<QVariant> &original)
{
    m_conn->ensureConnected();
    WaitCursor wait;
    QStringList where;
    for (const QString &k : std::as_const(m_keys))
        where << QStringLiteral("%1=:k%2").arg(k).arg(fieldIndex(k));
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND ")));
    QSqlQuery q(m_conn->db());
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError(), sql);
    for (const QString &k : std::as_const(m_keys)) {
        const int c = fieldIndex(k);
        q.bindValue(QStringLiteral(":k%1").arg(c), bindable(original.at(c), m_fields.at(c).type));
    }
    if (!q.exec())
        throw DbError::fromSql(q.lastError(), sql);
}

void Dataset::remove()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    const int p = physical();
    if (p < 0)
        return;
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("%1 è di sola lettura").arg(m_name));
    if (beforeDelete)
        beforeDelete(*this);
    const QVector<QVariant> original = rowValues(p);
    if (m_cached) {
        const auto logged = std::find_if(m_log.begin(), m_log.end(), [p](const Change &c) { return c.row == p; });
        if (logged != m_log.end() && logged->kind == Change::Kind::Insert)
            m_log.erase(logged); // never reached the database
        else if (logged != m_log.end())
            logged->kind = Change::Kind::Delete; // keeps the values stored before the change
        else
            m_log.push_back({Change::Kind::Delete, p, original});
    } else {
        try {
            m_conn->guarded([&] { writeDelete(original); });
        } catch (const DbError &e) {
            raise(e);
        }
    }
    removeFromView(p);
    if (afterDelete)
        afterDelete(*this);
}

// ------------------------------------------------------------------ cached updates

void Dataset::setCachedUpdates(bool on)
{
    if (m_cached == on)
        return;
    if (!on && !m_log.empty())
        cancelUpdates();
    m_cached = on;
}

int Dataset::applyUpdates(int maxErrors)
{
    int failed = 0;
    m_lastApplyError.clear();
    for (Change &c : m_log) {
        if (c.applied)
            continue;
        try {
            switch (c.kind) {
            case Change::Kind::Insert:
                writeInsert(c.row, rowValues(c.row));
                break;
            case Change::Kind::Modify:
                writeUpdate(c.original, rowValues(c.row));
                break;
            case Change::Kind::Delete:
                writeDelete(c.original);
                break;
            }
            c.applied = true;
        } catch (const DbError &e) {
            ++failed;
            if (m_lastApplyError.isEmpty()) {
                m_lastApplyError = e.message();
                m_lastApplyKind = e.kind();
                m_lastApplyCode = e.sqlCode();
            }
            if (maxErrors >= 0 && failed > maxErrors)
                break;
        }
    }
    return failed;
}

void Dataset::commitUpdates()
{
    m_log.clear();
}

void Dataset::cancelUpdates()
{
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    // Undo from the last change back, so a row changed then deleted ends as it was stored.
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        switch (it->kind) {
        case Change::Kind::Insert:
            removeFromView(it->row);
            break;
        case Change::Kind::Modify: {
            storeRow(it->row, it->original);
            const int row = viewIndexOf(it->row);
            if (row >= 0)
                Q_EMIT dataChanged(index(row, 0), index(row, fieldCount() - 1));
            break;
        }
        case Change::Kind::Delete:
            storeRow(it->row, it->original);
            m_base.push_back(it->row);
            beginResetModel();
            rebuildView();
            endResetModel();
            break;
        }
    }
    m_log.clear();
    notifyCurrent();
}

// ------------------------------------------------------------------ row condition and order

void Dataset::bindCondition()
{
    if (m_conditionBound || m_condition.isEmpty())
        return;
    RowCondition c = m_condition;
    c.bind([this](const QString &f) { return fieldIndex(f); });
    m_condition = c;
    m_conditionBound = true;
}

void Dataset::setFilter(const QString &text)
{
    RowCondition c;
    if (!text.trimmed().isEmpty()) {
        c = RowCondition::parse(text);
        if (!m_fields.isEmpty())
            c.bind([this](const QString &f) { return fieldIndex(f); });
    }
    m_condition = c;
    m_conditionBound = !m_fields.isEmpty();
    m_filterText = text;
    if (m_filtered && isActive()) {
        if (m_state == State::Edit || m_state == State::Insert)
            post();
        const int keep = bookmark();
        beginResetModel();
        rebuildView();
        endResetModel();
        m_current = -2;
        const int i = viewIndexOf(keep);
        moveTo(i >= 0 ? i : 0);
    }
    Q_EMIT filterChanged();
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (on && isActive())
        bindCondition();
    m_filtered = on;
    if (isActive()) {
        if (m_state == State::Edit || m_state == State::Insert)
            post();
        const int keep = bookmark();
        beginResetModel();
        rebuildView();
        endResetModel();
        m_current = -2;
        const int i = viewIndexOf(keep);
        moveTo(i >= 0 ? i : 0);
    }
    Q_EMIT filterChanged();
}

void Dataset::setSort(const QString &fieldName, bool descending)
{
    m_sortField = fieldName;
    m_sortDescending = descending;
    if (!isActive())
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int keep = bookmark();
    beginResetModel();
    rebuildView();
    endResetModel();
    m_current = -2;
    const int i = viewIndexOf(keep);
    moveTo(i >= 0 ? i : 0);
}

void Dataset::clearSort()
{
    setSort(QString(), false);
}

void Dataset::rebuildView()
{
    std::vector<int> rows = m_base;
    const int sortCol = m_sortField.isEmpty() ? -1 : fieldIndex(m_sortField);
    if (sortCol >= 0) {
        const bool desc = m_sortDescending;
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int c = m_store.compare(a, b, sortCol);
            return desc ? c > 0 : c < 0;
        });
    }
    if (m_filtered && !m_condition.isEmpty() && m_conditionBound) {
        std::string scratch;
        std::vector<int> kept;
        kept.reserve(rows.size());
        for (int r : rows) {
            if (m_condition.matches([&](int col) { return m_store.text(r, col, scratch); }))
                kept.push_back(r);
        }
        rows.swap(kept);
    }
    m_view.swap(rows);
}

// ------------------------------------------------------------------ errors

void Dataset::raise(const DbError &error)
{
    if (onError)
        onError(*this, error);
    throw error;
}

// ------------------------------------------------------------------ table model

int Dataset::rowCount(const QModelIndex &parent) const
{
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
    return f.label.isEmpty() ? f.name : f.label;
}

Qt::ItemFlags Dataset::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
