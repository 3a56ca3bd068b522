#pragma once

#include "import/ImportHooks.h"

#include <QString>
#include <QVector>

class StagingModel;
class StagingTable;
class Tdm;

// The import menu: one entry per import action, each known by its action code,
// and the dispatcher that starts the action of a chosen entry.
class ImportActions
{
public:
    struct Entry
    {
        int code;
        QString caption;
        int image; // index into the shared button images; -1 for none
    };

    // In menu order. Code 2 has no entry.
    static const QVector<Entry> &menuEntries();

    // Before the menu is shown: a grid with fewer than two data rows gets a message
    // and ends the command silently (throws SilentAbort).
    static void checkBeforeMenu(const StagingTable &grid);
    // The click of an entry: checks the grid again, empties the result list and runs
    // the action of `code`. Code 2 and unknown codes do nothing. Errors of the action
    // escape to the caller after its end-of-run steps.
    static void run(int code, Tdm &dm, StagingModel &grid, const ImportHooks &hooks);

private:
    static void check(const StagingTable &grid, const QString &text);
};
