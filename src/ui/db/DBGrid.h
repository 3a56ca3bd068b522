#pragma once

#include "data/Dataset.h"
#include "data/KeySelection.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include <functional>

// One column of a data grid: the field it shows and its title (empty: the field name).
struct DBGridColumn
{
    QString field;
    QString title;
    QString fontFamily;  // cell font; empty: the grid's
    QColor textColor;    // cell text; invalid: the grid's
};

// The grid's own columns over the dataset's rows: a column list in design order,
// whatever fields the dataset holds and in whatever order.
class DBGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DBGridModel(QObject *parent = nullptr);

    void setColumns(const QVector<DBGridColumn> &columns);
    const QVector<DBGridColumn> &columns() const { return m_columns; }
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    // Dataset column shown by grid column `column`; -1 when the field is not there.
    int sourceColumn(int column) const;

    // Per-cell look that depends on the row's values (text colour, font...);
    // an invalid result leaves the column's own look.
    std::function<QVariant(int row, const QString &field, int role)> cellStyle;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void remap();
    void currentMoved(int row);

    QVector<DBGridColumn> m_columns;
    QVector<int> m_map;
    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_links;
    int m_indicatorRow = -1;
};

// A data grid bound to a dataset: whole-row selection, rows 23 pixels high, alternate rows
// shaded, titles the operator can drag to reorder. The view's current row and the
// dataset's cursor follow each other.
//
// "Position" always means the grid's current column order, after whatever the operator
// dragged: routines that act "on the column at position n" act on what stands there now.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setColumns(const QVector<DBGridColumn> &columns);
    const QVector<DBGridColumn> &columns() const { return m_model->columns(); }
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_model->dataset(); }
    DBGridModel *gridModel() const { return m_model; }

    // Several rows can be selected with Ctrl and Shift clicks.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // With a key field, the selected rows are kept as their keys: the selection outlives
    // sorting, row conditions, refreshes and reopenings, and a plain click or move starts
    // it afresh. Only the operator or clearKeySelection() changes it.
    void setKeyField(const QString &field);
    const KeySelection &keySelection() const { return m_keys; }
    void clearKeySelection();

    int columnCount() const;
    int logicalAt(int position) const;
    int positionOf(const QString &field) const; // -1 when no column shows the field
    QString fieldAt(int position) const;
    QString titleAt(int position) const;        // as shown: the field name when untitled
    bool isColumnVisibleAt(int position) const;
    void setColumnVisibleAt(int position, bool visible);
    void hideAllColumns();
    int columnWidthAt(int position) const;      // 0 while hidden
    void setColumnWidthAt(int position, int width); // kept for later when hidden
    // What dragging a title does.
    void moveColumn(int fromPosition, int toPosition);
    // Fields of the visible columns, in their current order.
    QStringList visibleFields() const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void followDataset(int row);
    void applyFieldWidths();
    void restoreRowAfterFailure();
    void selectionEdited(const QItemSelection &selected, const QItemSelection &deselected);
    void reapplyKeySelection();
    bool keyed() const { return m_multiSelect && !m_keys.keyField().isEmpty(); }

    DBGridModel *m_model;
    bool m_following = false;
    bool m_multiSelect = false;
    mutable KeySelection m_keys; // a plain click empties it as the click is interpreted
    bool m_applyingKeys = false;
};
