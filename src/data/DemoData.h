#pragma once

#include "data/MunicipalityCsv.h"

#include <QDate>
#include <QVector>

class Connection;

struct DemoOptions
{
    int members = 1200;
    int schools = 80;   // at most 32767: SCU.ID is a SMALLINT
    int classes = 150;
    quint32 seed = 20260901;
    // Recent dates (last changes, enrolments) are placed before this day. Invalid means
    // today; fix it when the rows must come out identical on another day too.
    QDate today;
};

namespace DemoData {

// Fills an empty member database (schema already run) with invented but realistic data.
// `municipalities` is the whole directory (for birth places and the province's municipalities).
// Everything goes in one transaction: on failure nothing is left behind.
// Throws OrviaError when the database already holds members, schools or classes,
// when the directory lacks the province's municipalities, or when the options are out of range;
// DbError when the engine refuses a row.
void populate(Connection &conn, const QVector<Municipality> &municipalities, const DemoOptions &options);

} // namespace DemoData
