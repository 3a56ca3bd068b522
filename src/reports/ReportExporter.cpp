/*
 * Drives a concrete exporter through begin, addPage for each page and finish, taking pages from a
 * finished report or one at a time from an engine; a stop or any exception calls abandon instead,
 * and exceptions are rethrown after it.
 */
#include "reports/ReportExporter.h"

#include "reports/ReportEngine.h"
#include "reports/ReportError.h"

#include <QFile>
#include <QFileInfo>

void ReportExporter::failWriting(const QString &path)
{
    throw ReportError(QStringLiteral("Impossibile scrivere il file \"%1\": la cartella non è scrivibile, il disco è "
                                     "pieno o il file è aperto in un altro programma.")
                          .arg(QFileInfo(path).fileName()));
}

bool ReportExporter::write(const PreparedReport &report, const QString &path, const Progress &progress)
{
    try {
        begin(path, report.title);
        const int total = int(report.pages.size());
        for (int i = 0; i < total; ++i) {
            addPage(report.pages[size_t(i)]);
            if (progress && !progress(i + 1, total)) {
                abandon();
                return false;
            }
        }
        finish();
    } catch (...) {
        abandon();
        throw;
    }
    return true;
}

bool ReportExporter::write(ReportEngine &engine, const QString &path, const Progress &progress)
{
    try {
        begin(path, engine.title());
        PreparedPage page;
        int done = 0;
        while (engine.nextPage(page)) {
            addPage(page);
            ++done;
            // In a single-pass run totalPages() stays -1 until the end, and the handler receives
            // it unchanged.
            if (progress && !progress(done, engine.totalPages())) {
                abandon();
                return false;
            }
        }
        // nextPage() also returns false when the engine's own handler stopped the run, so the
        // pages written so far are abandoned rather than finished.
        if (engine.wasStopped()) {
            abandon();
            return false;
        }
        finish();
    } catch (...) {
        abandon();
        throw;
    }
    return true;
}
