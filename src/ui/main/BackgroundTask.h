#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs a long piece of work in a thread of its own while the window goes on painting and
// shows how far it has come. The work must touch no widget and no dataset of the data
// module: it gets its own connections. Whatever it throws is thrown again here, in the
// window's thread, once the thread has ended.
//
// Usage:
//     BackgroundTask::run(window, [](const BackgroundTask::Progress &progress) {
//         DatabaseBackup::backup(location, file, progress);
//     }, [&](const QString &step, int percent) { label->setText(...); });
class BackgroundTask
{
public:
    using Progress = std::function<void(const QString &step, qint64 done, qint64 total)>;
    // A step and its percentage (-1: unknown), delivered in the window's thread.
    using Shown = std::function<void(const QString &step, int percent)>;

    static void run(QWidget *window, const std::function<void(const Progress &)> &work, const Shown &shown);
};
