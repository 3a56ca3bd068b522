#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The application object and the program-wide error display. Every handler of the
// program runs inside the error boundary (run(), guarded(), connectHandler(), and
// GuardedEvents for event handlers): an error ends in the display at the handler's own
// edge, and the silent abort of a handler that has already spoken ends there without a
// word. The program then waits for the next user action.
//
// notify() is only the last net: an error that gets there has already unwound through
// Qt's event dispatch, which skips Qt's clean-up. It is still shown, and a warning names
// the receiver, so that the unguarded handler is found and mended.
class OrviaApplication : public QApplication
{
    Q_OBJECT
public:
    static const QString kTitle; // "OrviaDemo_portable"

    OrviaApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
    static const char *const kEscapedWarning; // the start of the last net's warning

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

// Wraps a handler so that nothing it throws leaves it: for connect() and for timers.
// The handler takes the signal's arguments, or none.
namespace handlerCall {
// Calls `f` with the signal's arguments when it takes them, else with none.
template <class F, class... Args>
void withFittingArguments(F &f, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        std::invoke(f, std::forward<Args>(args)...);
    else
        std::invoke(f);
}
} // namespace handlerCall

template <class F>
auto guarded(F handler)
{
    return [handler = std::move(handler)](auto &&...args) mutable -> void {
        OrviaApplication::run([&] { handlerCall::withFittingArguments(handler, std::forward<decltype(args)>(args)...); });
    };
}

// The way to connect a handler of the program to a control's signal: whatever the
// handler throws ends in the program-wide error display before it reaches Qt.
//     connectHandler(bAccedi, &QPushButton::clicked, this, &TfMain::bAccediClick);
//     connectHandler(Grid, &StagingGridView::headerMouseUp, this, [this](int x, int y) { GridMouseUp(x, y); });
// A member handler of `receiver` takes the signal's arguments, or none; so does a lambda.
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectHandler(const Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        auto call = [receiver, handler](auto &&...args) -> decltype(std::invoke(handler, receiver, std::forward<decltype(args)>(args)...)) {
            return std::invoke(handler, receiver, std::forward<decltype(args)>(args)...);
        };
        return QObject::connect(sender, signal, receiver, guarded(std::move(call)));
    } else {
        return QObject::connect(sender, signal, receiver, guarded(std::move(handler)));
    }
}
