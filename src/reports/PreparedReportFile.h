#pragma once

#include "reports/PreparedReport.h"

#include <QString>

// A laid-out report kept in a file, so that it can be looked at, printed or exported
// again later without the data it was made from. The file is the program's own
// (extension "orvp"); every failure is a ReportError in Italian.
class PreparedReportFile
{
public:
    static void save(const PreparedReport &report, const QString &path);
    static PreparedReport load(const QString &path);

    static const QString kExtension; // "orvp"
};
