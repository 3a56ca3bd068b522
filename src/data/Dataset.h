#pragma once

#include "data/Connection.h"
#include "data/FieldDef.h"
#include "data/ResultCursor.h"
#include "data/RowCondition.h"
#include "data/RowStore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

// A query on a connection, holding every row of its result, with a current row,
// a client-side row condition and ordering, and editing that writes each change
// back to its table by key. Grids and bound edit boxes follow it as a table model
// plus the currentRowChanged signal.
//
// Where the work is: Dataset.cpp opens, moves and reads; DatasetWrite.cpp edits and
// writes back; DatasetView.cpp decides which rows are shown in which order.
class Dataset : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = int; // stays valid across sorting and filtering, until the next open

    Dataset(const QString &name, Connection *connection, QObject *parent = nullptr);
    ~Dataset() override;

    QString name() const { return m_name; }
    Connection *connection() const { return m_conn; }

    // ---- definition
    // Fixed fields: every statement opened must return at least these columns.
    // Without them the fields are those of each result.
    void setFieldDefs(const FieldDefs &defs);
    const FieldDefs &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const;   // -1 when unknown
    const FieldDef &field(const QString &name) const; // throws for an unknown name
    // The table that posts write to and the columns that find a row in it.
    void setUpdateTable(const QString &table, const QStringList &keyFields);
    bool canModify() const { return !m_table.isEmpty(); }

    // ---- statement
    void setStoredSql(const QString &sql) { m_storedSql = sql; m_sql = sql; }
    QString storedSql() const { return m_storedSql; }
    QString sql() const { return m_sql; }
    void setSql(const QString &sql);   // closes the dataset first
    void setParams(const QVariantMap &params) { m_params = params; }
    QVariantMap params() const { return m_params; }

    // ---- opening (all throw DbError)
    void open();
    void open(const QString &sql, const QVariantMap &params = {});
    // Opens like open(sql, params) but shows the first rows at once and reads the rest in
    // slices between the window's events, so a long list appears before it has all come;
    // fetchFinished() follows the last row. Whatever needs every row (the count, an ordering,
    // a row condition, walking to the end, editing, bulk mode) reads the rest first, so its
    // result is that of a whole fetch. With an ordering in force the rows are read at once.
    void openInSlices(const QString &sql, const QVariantMap &params = {});
    bool fetching() const { return bool(m_cursor); }
    // Reads what is left of a fetch in slices (nothing when there is none). Throws DbError.
    void fetchAll();
    void close(); // also gives up a fetch in slices
    bool isActive() const { return m_state != State::Inactive; }
    // Runs the statement again and stays on the same row where it still exists.
    void refresh();
    // Runs a statement that returns no rows on this dataset's connection.
    int execSql(const QString &sql, const QVariantMap &params = {});

    // ---- cursor, in the shown order (sorted, then narrowed by the row condition)
    // Every row: a fetch in slices is completed first (see openInSlices).
    int recordCount() const;
    bool isEmpty() const { return m_view.empty(); }
    int currentRow() const { return m_current; }  // -1 when empty
    int recNo() const { return m_current + 1; }
    void setCurrentRow(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool locate(const QString &field, const QVariant &value);
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);
    // While disabled, cursor moves do not notify the bound controls; nests.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Bulk mode, for routines that walk and change every shown row: no per-row signal
    // (model changes, cursor moves, state changes) goes out until the outermost
    // endBulk(), which resets the model once and tells the controls where the cursor is.
    // Grids stop repainting meanwhile (bulkChanged). Nests.
    void beginBulk();
    void endBulk();
    bool inBulk() const { return m_bulk > 0; }
    class Bulk
    {
    public:
        explicit Bulk(Dataset &ds) : m_ds(ds) { m_ds.beginBulk(); }
        ~Bulk() { m_ds.endBulk(); }
        Bulk(const Bulk &) = delete;
        Bulk &operator=(const Bulk &) = delete;

    private:
        Dataset &m_ds;
    };

    // ---- values of the current row
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    QString text(const QString &field) const; // as shown; empty for null
    bool isNull(const QString &field) const;
    void setValue(const QString &field, const QVariant &value); // needs Edit or Insert
    QVariant valueAt(int row, int column) const;                 // any shown row
    // Shown row of a physical row (a bookmark), -1 when it is not shown; constant time.
    int rowOfBookmark(Bookmark bookmark) const;
    // The shown row whose text in `column` has the most characters; -1 when no row has any.
    int longestTextRow(int column) const;

    // ---- editing
    State state() const { return m_state; }
    void edit();
    void insert();  // before the current row
    void append();  // after the last row
    void post();
    void cancel();
    void remove();  // the current row

    // ---- cached updates: posts and deletes stay in a change log until applied
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return m_cached; }
    bool updatesPending() const { return !m_log.empty(); }
    int applyUpdates(int maxErrors = -1); // returns the number of rows that failed
    void commitUpdates();                 // forget the applied log
    // The transaction the last apply wrote in was lost with its connection, and nothing of
    // it was committed: the next apply writes every logged change again.
    void markUnapplied();
    // Puts every logged row back as it was stored; a row that the last apply found changed
    // by another operator comes back as the database holds it now.
    void cancelUpdates();
    // The same, except that the change of the current row goes back to being an edit (or an
    // insert) under way: on screen, unsaved, ready to be saved again. For an apply that
    // failed only because another operator held the row for a moment.
    void cancelUpdatesKeepingCurrent();
    // The first failure of the last apply, as the database reported it.
    DbError lastApplyError() const { return DbError(m_lastApplyError, m_lastApplyKind, m_lastApplyCode); }
    // Hands an error to the error hook (which may replace it), then throws it.
    [[noreturn]] void raise(const DbError &error);

    // ---- client-side row condition and ordering
    void setFilter(const QString &text); // throws ConditionError on malformed text
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setSort(const QString &field, bool descending);
    void clearSort();
    QString sortField() const { return m_sortField; }
    bool sortDescending() const { return m_sortDescending; }

    // ---- events; a hook that throws stops the operation
    std::function<void(Dataset &)> beforeInsert;
    std::function<void(Dataset &)> afterInsert;
    std::function<void(Dataset &)> beforeDelete;
    std::function<void(Dataset &)> afterDelete;
    // Any database error of an operation of this dataset; may throw a replacement.
    std::function<void(Dataset &, const DbError &)> onError;
    // A post that failed; may cancel the change and end silently.
    std::function<void(Dataset &, const DbError &)> onPostError;

    // ---- table model
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString displayText(const QVariant &value, FieldType type);

Q_SIGNALS:
    void currentRowChanged(int row);
    void stateChanged(Dataset::State state);
    void activeChanged(bool active);
    void filterChanged();
    void bulkChanged(bool on);
    // A fetch in slices read its last row, or stopped on an error (fetchFailed first, and the
    // dataset closes: a part of the rows would pass for all of them).
    void fetchFinished();
    void fetchFailed(const QString &message);

private:
    struct Change
    {
        enum class Kind { Modify, Insert, Delete };
        Kind kind;
        int row;                       // physical row
        QVector<QVariant> original;    // stored values before the change
        bool applied = false;
    };

    void reopen(const QString &sql, const QVariantMap &params, bool inSlices);
    void fetch(const QString &sql, const QVariantMap &params, bool inSlices = false);
    void fetchNextSlice();
    // Reads on in a fetch in slices, one slice or to the end, and shows what came. On an
    // error the dataset closes, says so (fetchFailed when `announceFailure`, then
    // fetchFinished) and throws the error on.
    enum class ReadOn { OneSlice, ToTheEnd };
    void readOn(ReadOn how, bool announceFailure);
    void showFetched(int fromPhysical);
    void endFetch();
    void abandonFetch();
    void moveTo(int row);
    void notifyCurrent();
    int physical() const; // physical row of the current row, -1 when none
    int viewIndexOf(int physicalRow) const;
    QVector<QVariant> rowValues(int physicalRow) const;
    void storeRow(int physicalRow, const QVector<QVariant> &values);
    void writeInsert(int physicalRow, const QVector<QVariant> &values);
    void writeUpdate(const QVector<QVariant> &original, const QVector<QVariant> &values);
    void writeDelete(const QVector<QVariant> &original);
    bool alreadyStored(const QVector<QVariant> &original, const QVector<QVariant> &values);
    // Reads a row again by the key it had in `stored`; a row no longer there leaves the dataset.
    void reloadRow(int physicalRow, const QVector<QVariant> &stored);
    void reloadRowQuietly(int physicalRow, const QVector<QVariant> &stored) noexcept;
    QVariantMap keyParams(const QVector<QVariant> &original, QStringList *where) const;
    void checkRequired(const QVector<QVariant> &values) const;
    void setState(State s);
    void requireActive() const;
    static bool sameValue(const QVariant &a, const QVariant &b);
    Change *loggedChange(int physicalRow);
    void logChange(Change change);
    void unlog(int physicalRow);
    void forgetLog();

    // What is shown (DatasetView.cpp).
    void bindCondition();
    void rebuildView();
    void reshow();
    int sortColumn() const; // -1 when the rows are in the result's order
    void insertIntoView(int at, int physicalRow, int beforePhysical);
    void removeFromView(int physicalRow);
    void renumberFrom(int viewIndex);
    void clearRows();

    // Model notifications, held back in bulk mode.
    void resetBegin();
    void resetEnd();
    void rowChanged(int viewRow);
    void cellChanged(int viewRow, int column);
    void announceState();

    QString m_name;
    Connection *m_conn;
    FieldDefs m_fields;
    bool m_fixedFields = false;
    QHash<QString, int> m_index;
    QString m_table;
    QStringList m_keys;
    QString m_storedSql;
    QString m_sql;
    QVariantMap m_params;

    RowStore m_store;
    std::unique_ptr<ResultCursor> m_cursor; // a fetch in slices still under way
    std::vector<int> m_source;              // its result column of each field
    QTimer *m_sliceTimer = nullptr;
    int m_rowsHint = 0;
    size_t m_textHint = 0;
    std::vector<int> m_base;    // physical rows in the order of the result (inserts spliced in)
    std::vector<int> m_order;   // m_base in the client order; kept until the sort or the rows change
    bool m_orderValid = false;
    std::vector<int> m_view;    // what is shown: m_order narrowed by the row condition
    std::vector<int> m_viewPos; // by physical row: its index in m_view, -1 when not shown

    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_disableCount = 0;
    bool m_currentDirty = false;
    int m_rowAtDisable = -1;
    int m_bulk = 0;
    bool m_stateDirty = false;

    QVector<QVariant> m_buffer;   // the row being edited or inserted
    QVector<QVariant> m_original; // the edited row as stored when the edit began
    int m_editRow = -1;           // its physical row

    bool m_cached = false;
    std::vector<Change> m_log;
    QHash<int, int> m_logAt; // physical row -> its entry in m_log
    std::vector<Change> m_staleRows; // changes the last apply found overtaken by another operator's
    QString m_lastApplyError;
    DbError::Kind m_lastApplyKind = DbError::Kind::Other;
    int m_lastApplyCode = 0;

    QString m_filterText;
    RowCondition m_condition;
    bool m_conditionBound = false;
    bool m_filtered = false;
    QString m_sortField;
    bool m_sortDescending = false;
};
