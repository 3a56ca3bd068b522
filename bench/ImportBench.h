#pragma once

#include <QString>
#include <QTextStream>

// Figures of the national import and update on a copy of a large member database,
// so that the database itself stays as it was.
namespace ImportBench {

// Prints import_10k_ratio, import_10k_s, bare_insert_10k_s and update_10k_s.
void run(const QString &database, QTextStream &out);

} // namespace ImportBench
