// Window-wide conveniences: the keyboard zoom and the two commands of the "Help" menu,
// the online guide only when the machine is on line.
#include "ui/main/TfMain.h"

#include "app/AppConfig.h"
#include "app/Dialogs.h"
#include "app/NetProbe.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/WindowZoom.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>

void TfMain::onKeyRelease(QKeyEvent *event)
{
    // Controls leave key releases to the window, so it sees them wherever the focus is.
    GuardedEvents::onKeyRelease(event);
    FormKeyUp(event->key(), event->modifiers());
}

void TfMain::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl alone, and the plus and minus of the numeric keypad only.
    if (!(modifiers & Qt::KeypadModifier) || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return;
    if (key == Qt::Key_Plus) {
        const QScreen *s = screen();
        if (s && frameGeometry().height() < s->availableGeometry().height())
            WindowZoom::scaleBy(this, 110);
    } else if (key == Qt::Key_Minus) {
        WindowZoom::scaleBy(this, 90);
    }
}

bool TfMain::InternetAttivo()
{
    const QString target = AppConfig::webProbeTarget();
    return target.isEmpty() || NetProbe::reachable(target, 2000);
}

void TfMain::AprilaguidadiOrviaNova1Click()
{
    if (!InternetAttivo()) {
        Dialogs::current().showMessage(
            QStringLiteral("La connessione a internet non è disponibile: impossibile visualizzare la guida."));
        return;
    }
    QDesktopServices::openUrl(QUrl(AppConfig::guideUrl()));
}

void TfMain::Marbeltonhomepage1Click()
{
    QDesktopServices::openUrl(QUrl(AppConfig::homePageUrl()));
}
