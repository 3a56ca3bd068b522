/*
 * Names the application and turns any error into a message box. notify() catches what escapes
 * event delivery, and handleCurrentException() sorts the error by type: a SilentAbort shows
 * nothing, a std::exception shows its text, anything else a generic message. A failure of the
 * message box itself is swallowed, so nothing leaves these noexcept functions.
 */
#include "ui/main/OrviaApplication.h"

#include "app/Dialogs.h"
#include "app/OrviaError.h"
#include "app/SilentAbort.h"

const QString OrviaApplication::kTitle = QStringLiteral("OrviaDemo_portable");

OrviaApplication::OrviaApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(kTitle);
}

const char *const OrviaApplication::kEscapedWarning = "An error escaped its handler through Qt's event dispatch";

bool OrviaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The warning names the receiver's class and object name and the event's type number, with
        // placeholders when either pointer is null.
        qWarning("%s (receiver %s \"%s\", event %d)", kEscapedWarning, receiver ? receiver->metaObject()->className() : "none",
                 receiver ? qPrintable(receiver->objectName()) : "", event ? int(event->type()) : 0);
        handleCurrentException();
        // False reports the event as not handled.
        return false;
    }
}

QString OrviaApplication::displayText(const std::exception &error)
{
    const auto *orvia = dynamic_cast<const OrviaError *>(&error);
    // An OrviaError gives its own message; any other exception's what() is decoded from the local
    // 8-bit encoding.
    QString text = orvia ? orvia->message() : QString::fromLocal8Bit(error.what());
    // For example "File not found" becomes "File not found.", while text already ending in a full
    // stop is left as it is.
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

void OrviaApplication::ApplicationEventsException(const std::exception &error)
{
    Dialogs::current().messageBox(kTitle, displayText(error), Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}

void OrviaApplication::handleCurrentException() noexcept
{
    try {
        // Rethrows the exception being handled, so this must only be called from inside a catch
        // block, as notify() and run() do.
        throw;
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        try {
            ApplicationEventsException(e);
        } catch (...) {
            // Nothing sensible is left to do when even the error box fails.
        }
    } catch (...) {
        try {
            ApplicationEventsException(OrviaError(QStringLiteral("Errore imprevisto")));
        } catch (...) {
        }
    }
}
