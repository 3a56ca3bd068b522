/*
 * A test double for Dialogs that records every message box, file prompt and plain message in
 * shown, and answers from queues the test fills, first in first out. onShow sees each recorded box
 * or prompt before its answer is taken. runModal shows a window through the meta-object, lets
 * onModal act on it and hides it again.
 */
#include "support/ScriptedDialogs.h"

#include <QMetaObject>
#include <QObject>

Dialogs::Answer ScriptedDialogs::messageBox(const QString &caption, const QString &text, Icon icon, Buttons buttons)
{
    shown.append({caption, text, icon, buttons, false});
    if (onShow)
        onShow(shown.last());
    // An Ok-only box answers Ok without using a queued answer; with an empty queue, any other box
    // answers No.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return m_answers.isEmpty() ? Answer::No : m_answers.takeFirst();
}

void ScriptedDialogs::showMessage(const QString &text)
{
    // Flagged by the last field, and not passed to onShow.
    shown.append({QString(), text, Icon::None, Buttons::Ok, true});
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &, const QString &)
{
    shown.append({caption, QString(), Icon::None, Buttons::Ok, false});
    if (onShow)
        onShow(shown.last());
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

void ScriptedDialogs::popupMenu(QObject *menu, const QPoint &)
{
    // The menu is not shown: the test triggers its actions itself.
    lastMenu = menu;
}

QString ScriptedDialogs::saveFileName(const QString &caption, const QString &, const QString &)
{
    shown.append({caption, QString(), Icon::None, Buttons::Ok, false});
    if (onShow)
        onShow(shown.last());
    return m_saveFiles.isEmpty() ? QString() : m_saveFiles.takeFirst();
}

bool ScriptedDialogs::runModal(QObject *window)
{
    modalWindows.append(window->objectName());
    // Through the meta-object: this support library stays free of the widgets module.
    QPointer<QObject> alive(window);
    QMetaObject::invokeMethod(window, "show");
    const bool accepted = onModal ? onModal(window) : false;
    // onModal may delete the window, so the QPointer guards the hide. Without onModal the window
    // counts as not accepted.
    if (alive)
        QMetaObject::invokeMethod(alive, "hide");
    return accepted;
}
