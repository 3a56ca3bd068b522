#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The application object. Every error that escapes an event handler ends in the
// program-wide error display; the silent abort of a handler that has already spoken
// ends there without a word. The program then waits for the next user action.
class OrviaApplication : public QApplication
{
    Q_OBJECT
public:
    static const QString kTitle; // "OrviaDemo_portable"

    OrviaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The program-wide error display: the error's message with a closing full stop,
    // under the application title, error icon, OK.
    static void ApplicationEventsException(const std::exception &error);
    static QString displayText(const std::exception &error);

    // Runs a handler; whatever escapes it goes to the error display.
    // True when the handler ran to its end.
    template <class F>
    static bool run(F &&handler) noexcept
    {
        try {
            handler();
            return true;
        } catch (...) {
            handleCurrentException();
            return false;
        }
    }

private:
    static void handleCurrentException() noexcept;
};

// Wraps a handler for connect(): Qt's own frames never see an exception.
template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)]() mutable { OrviaApplication::run(handler); };
}
