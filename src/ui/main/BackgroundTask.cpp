#include "ui/main/BackgroundTask.h"

#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <exception>
#include <memory>

void BackgroundTask::run(QWidget *window, const std::function<void(const Progress &)> &work, const Shown &shown)
{
    // The last step and percentage sent: the window hears of a change only, not of every
    // block the work moves.
    struct Sent
    {
        QMutex lock;
        QString step;
        int percent = -2;
    };
    auto sent = std::make_shared<Sent>();
    QPointer<QWidget> receiver(window);
    const Progress progress = [sent, receiver, shown](const QString &step, qint64 done, qint64 total) {
        const int percent = total > 0 ? int(qBound(qint64(0), done * 100 / total, qint64(100))) : -1;
        {
            QMutexLocker locked(&sent->lock);
            if (step == sent->step && percent == sent->percent)
                return;
            sent->step = step;
            sent->percent = percent;
        }
        if (receiver && shown) {
            QMetaObject::invokeMethod(receiver.data(), [receiver, shown, step, percent] {
                if (receiver)
                    shown(step, percent);
            }, Qt::QueuedConnection);
        }
    };

    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // Always turned, even when the work is already over: the progress it posted is shown
    // before the end it posted after it, never after the window has moved on.
    loop.exec();
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
