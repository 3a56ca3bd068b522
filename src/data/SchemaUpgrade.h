#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Brings a member database made by an older schema script up to the indexes of the
// current one. Databases work without them, only slower, so an upgrade adds and never
// drops or changes anything.
namespace SchemaUpgrade {

// The "CREATE INDEX" statements of a schema script, as the script writes them.
QStringList indexStatements(const QString &script);

// Creates each index of the script file that the connected database lacks, each in a
// write of its own; returns what it created ("IDX_ISC_CF ON ISC (CF)"), empty when the
// database had them all. Throws DbError when the script cannot be read or the engine refuses.
QStringList addMissingIndexes(Connection &connection, const QString &scriptPath);

} // namespace SchemaUpgrade
