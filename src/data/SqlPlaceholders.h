#pragma once

#include <QString>
#include <QStringList>

// The engine's own interface knows only positional parameters ("?"); the program writes
// its statements with named ones (":name"). Only the names the caller binds are replaced:
// inside an EXECUTE BLOCK, ":i" is one of the block's own variables and must stay.
class SqlPlaceholders
{
public:
    // `sql` with every ":name" whose name is in `names` turned into "?"; `order` receives
    // the names in the order of the question marks (a name used twice appears twice).
    // Text in quotes and comments is left alone.
    static QString toPositional(const QString &sql, const QStringList &names, QStringList *order);
};
