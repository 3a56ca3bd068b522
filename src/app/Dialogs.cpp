/*
 * Sends every modal exchange with the operator through one replaceable global Dialogs object. It
 * starts as a silent implementation and install swaps in another. The static shortcuts choose an
 * icon and buttons and forward to whichever object is current.
 */
#include "app/Dialogs.h"

namespace {

// Used when no window is around (command-line tools): answers every question with
// "No", so that nothing irreversible happens without an operator.
class SilentDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &, const QString &, Icon, Buttons buttons) override
    {
        // Yes/No questions get No, so nothing irreversible proceeds; every other box counts as
        // acknowledged.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    void showMessage(const QString &) override {}
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    void popupMenu(QObject *, const QPoint &) override {}
    void beginWait() override {}
    void endWait() override {}
};

SilentDialogs g_silent;
// Never null: install maps nullptr back to the silent instance.
Dialogs *g_current = &g_silent;

} // namespace

Dialogs &Dialogs::current()
{
    return *g_current;
}

void Dialogs::install(Dialogs *dialogs)
{
    g_current = dialogs ? dialogs : &g_silent;
}

Dialogs::Answer Dialogs::ask(const QString &caption, const QString &text)
{
    return current().messageBox(caption, text, Icon::Question, Buttons::YesNo);
}

void Dialogs::warn(const QString &caption, const QString &text)
{
    current().messageBox(caption, text, Icon::Warning, Buttons::Ok);
}

void Dialogs::inform(const QString &caption, const QString &text)
{
    current().messageBox(caption, text, Icon::Information, Buttons::Ok);
}

void Dialogs::fail(const QString &caption, const QString &text)
{
    current().messageBox(caption, text, Icon::Error, Buttons::Ok);
}
