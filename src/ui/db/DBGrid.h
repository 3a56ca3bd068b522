#pragma once

#include "data/Dataset.h"
#include "data/KeySelection.h"
#include "ui/main/GuardedEvents.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include <functional>

class QToolButton;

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

    // Titles: their font, and which columns show theirs in bold (by column, not position).
    void setTitleFont(const QFont &font);
    QFont titleFont(int column) const;
    void setTitleBold(int column, bool bold);
    bool isTitleBold(int column) const { return m_bold.value(column, false); }
    void clearTitleBold();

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
    QVector<bool> m_bold;
    QFont m_titleFont;
    bool m_hasTitleFont = false;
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
//
// Widths: the routines set each column's starting width (columnWidthAt). With fitting on,
// the grid then spreads its visible columns over its whole width, never making one
// narrower than its starting width or the minimum, and a content column at least as wide
// as its longest shown value; what is on screen is shownWidthAt.
class DBGrid : public GuardedEvents<QTableView>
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
    // Selects the rows with these keys, as the operator's Ctrl clicks would.
    void selectKeys(const QList<QVariant> &keys);

    int columnCount() const;
    int logicalAt(int position) const;
    int positionOf(const QString &field) const; // -1 when no column shows the field
    QString fieldAt(int position) const;
    QString titleAt(int position) const;        // as shown: the field name when untitled
    // Pixels the title takes in the font it is drawn in (bold included).
    int titleWidthAt(int position) const;
    bool isColumnVisibleAt(int position) const;
    void setColumnVisibleAt(int position, bool visible);
    void hideAllColumns();
    int columnWidthAt(int position) const;      // the starting width; 0 while hidden
    void setColumnWidthAt(int position, int width); // kept for later when hidden
    int shownWidthAt(int position) const;       // on screen now; 0 while hidden
    // Several widths set in a row are fitted once, at the end.
    void beginWidthChanges();
    void endWidthChanges();
    class WidthChanges
    {
    public:
        explicit WidthChanges(DBGrid *grid) : m_grid(grid) { m_grid->beginWidthChanges(); }
        ~WidthChanges() { m_grid->endWidthChanges(); }
        WidthChanges(const WidthChanges &) = delete;
        WidthChanges &operator=(const WidthChanges &) = delete;

    private:
        DBGrid *m_grid;
    };
    // What dragging a title does.
    void moveColumn(int fromPosition, int toPosition);
    // Fields of the visible columns, in their current order.
    QStringList visibleFields() const;

    // ---- titles
    void setTitleFont(const QFont &font);
    void setTitleBoldAt(int position, bool bold);
    bool isTitleBoldAt(int position) const;
    void clearTitleBold();

    // ---- width fitting
    void setFitToWidth(bool on, int minimumWidth = 50);
    // The column of this field is at least as wide as its longest shown value.
    void setContentWidthField(const QString &field) { setContentWidthFields({field}); }
    void setContentWidthFields(const QStringList &fields);
    // With room to spare, the other columns first grow toward their longest shown value,
    // in their order, before what is left is shared out.
    void setGrowToContent(bool on);

    // ---- deleting: Ctrl+Delete asks, then deletes the current row or every selected one.
    void setConfirmDelete(bool on) { m_confirmDelete = on; }
    void deleteWithConfirmation();
    static const QString kDeleteOne;
    static const QString kDeleteMany;

    // ---- the corner arrow that opens the column chooser
    void setColumnChooser(bool on);
    void showColumnChooser();
    QWidget *columnChooserButton() const;

public Q_SLOTS:
    // Every row of the list, also those a fetch in slices has not brought yet.
    void selectAll() override;

Q_SIGNALS:
    void titleClicked(int position);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void onKeyPress(QKeyEvent *event) override;
    void updateGeometries() override;
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    void followDataset(int row);
    void applyFieldWidths();
    void restoreRowAfterFailure();
    void selectionEdited(const QItemSelection &selected, const QItemSelection &deselected);
    void reapplyKeySelection();
    bool keyed() const { return m_multiSelect && !m_keys.keyField().isEmpty(); }
    void setStartWidth(int logical, int width);
    void refit();
    int contentWidth(int logical);

    DBGridModel *m_model;
    bool m_following = false;
    bool m_multiSelect = false;
    mutable KeySelection m_keys; // a plain click empties it as the click is interpreted
    bool m_applyingKeys = false;

    QVector<int> m_startWidths; // by column
    bool m_fit = false;
    bool m_fitting = false;
    int m_widthBatch = 0;
    int m_minimumWidth = 50;
    QStringList m_contentFields;
    bool m_growToContent = false;
    QHash<int, int> m_contentWidths; // by column, while not dirty
    bool m_contentDirty = true;
    bool m_confirmDelete = false;
    QToolButton *m_chooserButton = nullptr;
};
