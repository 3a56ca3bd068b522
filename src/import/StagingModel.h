#pragma once

#include "import/ImportHooks.h"
#include "import/StagingTable.h"

#include <QAbstractTableModel>
#include <QCollator>

#include <functional>

// The staging grid as a table model: the grid's header row is the horizontal
// header, model row i is grid row i + 1. A view sorts it by clicking the header
// (always ascending, under the locale's case-insensitive comparison).
class StagingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StagingModel(QObject *parent = nullptr);

    const StagingTable &table() const { return m_table; }
    void setTable(StagingTable table);
    // Changes the grid in place and tells the views, also when `change` throws.
    void modify(const std::function<void(StagingTable &)> &change);

    // Reads a file into the grid by the form its name gives. An unknown form reads
    // nothing and leaves the grid as it is. Throws ImportFileError; the grid is then
    // left as a failed read leaves it.
    void load(const QString &path, const LoadProgress &progress = {});
    // "Svuota tabella": every cell empty, header included; the counts stay.
    void clearCells();
    void sortByColumn(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    StagingTable m_table;
    QCollator m_collator;
};
