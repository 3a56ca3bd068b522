#include "data/ResultCursor.h"

#include "data/ClientCursor.h"
#include "data/Connection.h"
#include "data/SqlCursor.h"

namespace {
bool g_directReads = true;
}

void ResultCursor::setDirectReads(bool on)
{
    g_directReads = on;
}

bool ResultCursor::directReads()
{
    return g_directReads;
}

std::unique_ptr<ResultCursor> ResultCursor::open(Connection &connection, const QString &sql, const QVariantMap &params)
{
    // Inside the driver's transaction a statement must see what that transaction wrote,
    // and only the driver can reach it.
    if (g_directReads && !connection.inDriverTransaction()) {
        connection.ensureConnected();
        if (std::unique_ptr<ClientCursor> direct = ClientCursor::open(connection.db(), sql, params))
            return direct;
    }
    return std::make_unique<SqlCursor>(connection.run(sql, params), sql);
}
