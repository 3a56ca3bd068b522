#pragma once

#include "data/FieldDef.h"
#include "data/RowStore.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class Connection;

// A statement's result on its way into a RowStore, read a slice of rows at a time, so that a
// long list can be shown from its first rows while the rest is still coming. Destroying it
// closes the result and ends the transaction it was read in.
class ResultCursor
{
public:
    virtual ~ResultCursor() = default;

    // The result's columns: their names and the types the program gives them.
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual FieldType columnType(int i) const = 0;
    // Appends up to `maxRows` rows to `store`, store column c from result column source[c];
    // returns how many. Throws DbError with the engine's words.
    virtual int read(RowStore &store, const std::vector<int> &source, int maxRows) = 0;
    bool atEnd() const { return m_atEnd; }

    // Runs `sql` with `params` (named ":name", keys without the colon). Rows are read straight
    // through the engine's client library where it can (ClientCursor), otherwise through the
    // Qt driver (SqlCursor). Throws DbError.
    static std::unique_ptr<ResultCursor> open(Connection &connection, const QString &sql, const QVariantMap &params);

    // On by default; off, every result is read through the Qt driver (to compare the two).
    static void setDirectReads(bool on);
    static bool directReads();

protected:
    bool m_atEnd = false;
};
