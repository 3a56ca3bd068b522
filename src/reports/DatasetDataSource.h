#pragma once

#include "reports/ReportDataSource.h"

#include <QVector>

class Dataset;

// A dataset of the data module as a template sees it: only the listed fields, the
// rows the dataset shows right now (its order and its row condition), and its
// current row left where the operator had it.
class DatasetDataSource : public ReportDataSource
{
public:
    DatasetDataSource(Dataset &dataset, const QString &name, const QStringList &fields);

    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    void beginRun() override;
    void endRun() override;

private:
    Dataset &m_dataset;
    QString m_name;
    QStringList m_fields;
    QVector<int> m_columns; // dataset column of each offered field, -1 when the statement lacks it
    int m_savedRow = -1;
};
