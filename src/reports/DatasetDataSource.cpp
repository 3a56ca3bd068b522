/*
 * Shows a Dataset to templates through a fixed list of field names. beginRun maps each name to a
 * dataset column and remembers the current row; value reads through that map, and endRun puts the
 * row back.
 */
#include "reports/DatasetDataSource.h"

#include "data/Dataset.h"

DatasetDataSource::DatasetDataSource(Dataset &dataset, const QString &name, const QStringList &fields)
    : m_dataset(dataset), m_name(name), m_fields(fields)
{
}

int DatasetDataSource::rowCount() const
{
    return m_dataset.isActive() ? m_dataset.recordCount() : 0;
}

QVariant DatasetDataSource::value(int row, int field) const
{
    // A field index outside the map, or a name the current statement lacks, yields a null QVariant
    // rather than an error.
    const int column = m_columns.value(field, -1);
    return column < 0 ? QVariant() : m_dataset.valueAt(row, column);
}

void DatasetDataSource::beginRun()
{
    // Columns are looked up per run: the dataset may have been reopened with another statement.
    m_columns.clear();
    for (const QString &f : m_fields)
        m_columns.append(m_dataset.fieldIndex(f));
    m_savedRow = m_dataset.isActive() ? m_dataset.currentRow() : -1;
}

void DatasetDataSource::endRun()
{
    // The row is restored only if it still exists and was actually moved.
    if (m_dataset.isActive() && m_savedRow >= 0 && m_savedRow < m_dataset.recordCount()
        && m_dataset.currentRow() != m_savedRow)
        m_dataset.setCurrentRow(m_savedRow);
}
