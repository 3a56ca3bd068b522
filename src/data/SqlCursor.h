#pragma once

#include "data/ResultCursor.h"

#include <QSqlQuery>
#include <QSqlRecord>

// A result read through the Qt driver: for what the client-library reader does not read
// (statements run inside the driver's own transaction, column types it leaves alone).
class SqlCursor : public ResultCursor
{
public:
    SqlCursor(QSqlQuery query, const QString &sql);

    int columnCount() const override { return m_record.count(); }
    QString columnName(int i) const override { return m_record.fieldName(i); }
    FieldType columnType(int i) const override;
    int read(RowStore &store, const std::vector<int> &source, int maxRows) override;

private:
    QSqlQuery m_query;
    QSqlRecord m_record;
    QString m_sql;
};
