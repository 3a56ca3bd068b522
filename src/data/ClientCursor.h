#pragma once

#include "data/ResultCursor.h"

#include <QSqlDatabase>

#include <memory>

namespace ClientApi {
class Sqlda;
}

// A result read through the engine's client library straight into the row store: the
// values go from the engine's buffers into the store's cells, without a QVariant for each
// on the way, which is most of what the Qt driver adds to a long fetch. Text, numbers and
// dates come out as the driver gives them (fixed-length text without its padding, UTF-8,
// dates by day, nulls as nulls).
//
// It reads in a read-only snapshot transaction of its own on the connection's attachment,
// as the driver reads a statement outside the driver's transaction; it is not used while
// that transaction is open (see ResultCursor::open).
class ClientCursor : public ResultCursor
{
public:
    // Runs `sql`; nullptr when it is not a statement this reader takes (not a query, or a
    // column of a type it leaves to the driver), which is then only prepared, never run.
    // Throws DbError for a statement the engine refuses.
    static std::unique_ptr<ClientCursor> open(const QSqlDatabase &db, const QString &sql, const QVariantMap &params);
    ~ClientCursor() override;
    ClientCursor(const ClientCursor &) = delete;
    ClientCursor &operator=(const ClientCursor &) = delete;

    int columnCount() const override;
    QString columnName(int i) const override;
    FieldType columnType(int i) const override;
    int read(RowStore &store, const std::vector<int> &source, int maxRows) override;

private:
    ClientCursor();
    void put(RowStore &store, int row, int column, int source) const;
    void close() noexcept;

    unsigned int m_db = 0;
    unsigned int m_tr = 0;
    unsigned int m_stmt = 0;
    std::unique_ptr<ClientApi::Sqlda> m_out;
    QString m_sql;
};
