#pragma once

#include <QString>

class Connection;

// Creating Firebird databases and running the schema scripts of db/.
namespace DatabaseFile {

// Creates an empty UTF8 database at `location` ("host:/path" or a local path).
// Throws DbError when the engine refuses (file exists, no rights, server down).
void create(const QString &location, const QString &user, const QString &password);

// Splits a script into statements: ";" ends one, SET TERM changes the terminator,
// "--" starts a comment. COMMIT lines are dropped: the runner commits at the end.
QStringList splitScript(const QString &script);

// Runs every statement of the script file in one transaction.
void runScript(Connection &connection, const QString &path);

} // namespace DatabaseFile
