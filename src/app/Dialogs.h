#pragma once

#include <QString>
#include <QStringList>
#include <QPoint>

class QObject;

// The one door through which the program talks to the operator in a modal way:
// message boxes, plain messages, file choosers, popup menus, the wait cursor.
// The window installs the real implementation; tests install a scripted one,
// so that no test ever blocks on a modal window.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;

    virtual Answer messageBox(const QString &caption, const QString &text, Icon icon, Buttons buttons) = 0;
    // The platform's plain message: its caption is the application title.
    virtual void showMessage(const QString &text) = 0;
    // Empty result: the operator cancelled.
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    // Empty result: the operator cancelled. An existing file is overwritten without asking.
    virtual QString saveFileName(const QString &caption, const QString &path, const QString &filter)
    {
        (void)caption, (void)path, (void)filter;
        return {};
    }
    // Runs a window of the program's own (a QDialog) as a modal window and returns once it
    // is closed: true when the operator accepted it. Silently: false, nothing shown.
    virtual bool runModal(QObject *window)
    {
        (void)window;
        return false;
    }
    // Shows a menu (a QMenu) at a screen position without blocking.
    virtual void popupMenu(QObject *menu, const QPoint &screenPos) = 0;
    virtual void beginWait() = 0;
    virtual void endWait() = 0;

    static Dialogs &current();
    // Installs `dialogs` (not owned); nullptr restores the silent default.
    static void install(Dialogs *dialogs);

    // Shortcuts for the program's usual boxes.
    static Answer ask(const QString &caption, const QString &text);     // question icon, Yes/No
    static void warn(const QString &caption, const QString &text);      // warning icon, OK
    static void inform(const QString &caption, const QString &text);    // information icon, OK
    static void fail(const QString &caption, const QString &text);      // error icon, OK
};

// Line break inside message texts, as the operators' message boxes have always had it.
inline const QString kMsgBreak = QStringLiteral("\n\r");

// Shows the hourglass while a database command runs.
class WaitCursor
{
public:
    WaitCursor() { Dialogs::current().beginWait(); }
    ~WaitCursor() { Dialogs::current().endWait(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
