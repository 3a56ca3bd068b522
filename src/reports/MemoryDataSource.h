#pragma once

#include "reports/ReportDataSource.h"

#include <QVector>

// Rows held in memory: for reports over data that is not in a dataset.
class MemoryDataSource : public ReportDataSource
{
public:
    MemoryDataSource(const QString &name, const QStringList &fields) : m_name(name), m_fields(fields) {}

    void addRow(const QVariantList &values) { m_rows.append(values); }

    QString name() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows.value(row).value(field); }

private:
    QString m_name;
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};
