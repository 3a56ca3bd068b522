#pragma once

#include "reports/PreparedPage.h"
#include "reports/PreparedReport.h"

#include <QString>

#include <functional>

class ReportEngine;

// Writes laid-out pages to a file. Either a finished report, or pages straight from an
// engine as they are laid out (a long report then never sits in memory whole).
// Files are overwritten without asking. Failures are ReportErrors in Italian; a run
// that was stopped or failed leaves no half-written file behind.
class ReportExporter
{
public:
    // Pages written so far and the total when known (-1 otherwise); false stops.
    using Progress = std::function<bool(int pagesDone, int pagesTotal)>;

    virtual ~ReportExporter() = default;

    // False when the progress handler stopped it.
    bool write(const PreparedReport &report, const QString &path, const Progress &progress = Progress());
    bool write(ReportEngine &engine, const QString &path, const Progress &progress = Progress());

protected:
    virtual void begin(const QString &path, const QString &title) = 0;
    virtual void addPage(const PreparedPage &page) = 0;
    virtual void finish() = 0;
    // Drops whatever was written after a failure or a stop.
    virtual void abandon() = 0;

    [[noreturn]] static void failWriting(const QString &path);
};
