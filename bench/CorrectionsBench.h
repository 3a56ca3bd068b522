#pragma once

#include <QTextStream>

class Tdm;

// The member form's all-members corrections over a large member view, with the writes kept
// in the change log and undone, so that the database stays as it was.
namespace CorrectionsBench {

// Prints bulk_alias_all_s (every member of the database shown), bulk_alias_25k_s (the first
// 25,000) and bulk_alias_ratio (the first over the second, with the row counts' ratio).
void run(Tdm &data, QTextStream &out);

} // namespace CorrectionsBench
