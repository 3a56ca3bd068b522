#pragma once

#include <QString>
#include <QWidget>

class QAbstractItemView;
class QObject;

// Acts on a window as the operator does: finds controls by object name, clicks them,
// types into them with key events (so that key-release handlers run), chooses tabs,
// menu commands, popup entries and list entries, and reads what labels and boxes say.
//
// An action the operator could not do (the control is hidden, disabled or has no such
// entry) is not done: the call returns false after a warning that says why, so tests
// write QVERIFY(op.click("bAccedi")).
class Operator
{
public:
    explicit Operator(QWidget *window) : m_window(window) {}

    QWidget *window() const { return m_window; }

    // A control (or action, or any named object) below the window. "Parent/child" looks
    // for `child` inside the object named `parent`. A missing control stops the test run:
    // the test itself is wrong.
    template <class T = QWidget>
    T *find(const QString &path) const
    {
        T *found = qobject_cast<T *>(lookUp(path));
        if (!found)
            fatal(path);
        return found;
    }

    [[nodiscard]] bool click(const QString &path, Qt::KeyboardModifiers modifiers = {});
    [[nodiscard]] bool doubleClick(const QString &path);
    // Clicks the drop-down arrow of a split button (the part right of its caption).
    [[nodiscard]] bool clickDropDown(const QString &path);
    // Clicks the middle of a column's header cell in a table, with any mouse button.
    [[nodiscard]] bool clickHeader(const QString &path, int column, Qt::MouseButton button = Qt::LeftButton);
    // A right click in the middle of the control (inside a scroll area: of its viewport),
    // as the platform reports it: a request for a context menu.
    [[nodiscard]] bool rightClick(const QString &path);
    // Types at the cursor, one key press and release per character.
    [[nodiscard]] bool type(const QString &path, const QString &text);
    // Selects everything in the box, erases it with Backspace, then types `text`.
    [[nodiscard]] bool retype(const QString &path, const QString &text);
    [[nodiscard]] bool press(const QString &path, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // Moves the focus away from the control with the Tab key, as the operator leaves a box.
    [[nodiscard]] bool leave(const QString &path);
    // Clicks the tab with this caption in whichever page control shows it.
    [[nodiscard]] bool chooseTab(const QString &caption);
    // Runs a menu command (an action) by object name.
    [[nodiscard]] bool trigger(const QString &actionName);
    // Picks an entry of a popup menu (a QMenu) by caption; "SUBMENU > ENTRY" goes through submenus.
    // Captions are compared without their accelerator marks.
    [[nodiscard]] bool pick(QObject *menu, const QString &caption);
    // Drops a list down and clicks the entry with this text (as the list shows it once dropped).
    [[nodiscard]] bool choose(const QString &path, const QString &entry);
    // Clicks a row of a grid (on its first visible column), with Ctrl or Shift as given.
    [[nodiscard]] bool clickRow(const QString &path, int row, Qt::KeyboardModifiers modifiers = {});
    [[nodiscard]] bool doubleClickRow(const QString &path, int row);
    // Clicks the title of the column at `position` (in the grid's current order).
    [[nodiscard]] bool clickTitle(const QString &path, int position);

    // What a label, box, button or list shows.
    QString text(const QString &path) const;

private:
    QObject *lookUp(const QString &path) const;
    [[noreturn]] void fatal(const QString &path) const;
    // The control, when the operator can reach it: shown and enabled.
    QWidget *reachable(const QString &path, const char *what) const;
    void activate() const;
    static bool rowPoint(QAbstractItemView *view, int row, QPoint *at);

    QWidget *m_window;
};
