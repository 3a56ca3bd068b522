#pragma once

#include <QString>

#include <functional>

// Reports the progress of reading a file: `done` of `total` units (lines or rows);
// `total` is 0 while the size is not known yet. The page repaints and lets the
// window process its events here, so a long read never freezes it.
using LoadProgress = std::function<void(qint64 done, qint64 total)>;

// How an import action talks to the page that started it. Every hook may be left
// empty. The page owns the labels and the result list; the actions only report.
struct ImportHooks
{
    std::function<void(int)> rowCount;           // the number of rows (or members) the run will check
    std::function<void(int)> currentRow;         // called once per row or member: repaint, process events
    std::function<void(const QString &)> title;  // the kind of result the list shows
    std::function<void()> clearLines;            // empties the result list
    std::function<void(const QString &)> line;   // one more line of the result list
    std::function<void(int)> finished;           // end of run (also after an error): lines in the list
    std::function<void()> membersReopened;       // the member view was reopened: recount it
};
