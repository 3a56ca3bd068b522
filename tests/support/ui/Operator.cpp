/*
 * Drives widgets as a user would, through QTest mouse and key events, resolving controls by
 * slash-separated object-name paths below the window. Widget actions go through `reachable()`,
 * which refuses missing, hidden or disabled controls with a warning and makes the top-level window
 * active before any event is sent. Menus, tabs and actions are matched by caption or object name
 * instead. Clicks land at computed points (centre, indicator, split part, row or header cell) so
 * the widget's own hit-testing decides what happens.
 */
#include "support/ui/Operator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Example: "Save && E&xit" becomes "Save \x01 E&xit", then "Save \x01 Exit", then "Save & Exit".
QString withoutAccelerators(QString caption)
{
    // "&&" is a real ampersand; a single one marks the accelerator.
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

// One key press and release per character. Characters beyond ASCII (accented letters)
// come as a key event carrying their text, as a keyboard layout would send them.
void typeKeys(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        // Printable ASCII, 0x20 to 0x7F, goes through `keyClick` with a key code; control
        // characters and anything beyond ASCII are sent as text-only events with `Key_unknown`.
        if (ch.unicode() < 0x80 && ch.unicode() >= 0x20)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

} // namespace

QObject *Operator::lookUp(const QString &path) const
{
    // Each segment is searched recursively below the previous match, so "Panel/bOk" takes the
    // first object named "Panel" anywhere under the window, then the first "bOk" anywhere under
    // it.
    QObject *at = m_window;
    for (const QString &name : path.split(QLatin1Char('/'))) {
        at = at ? at->findChild<QObject *>(name) : nullptr;
        if (!at)
            return nullptr;
    }
    return at;
}

void Operator::fatal(const QString &path) const
{
    qFatal("control %s not found (or not of the expected kind)", qPrintable(path));
}

void Operator::activate() const
{
    // The top-level window is activated, not the control's own parent; if activation fails within
    // 2000 ms the test goes on with only a warning.
    QWidget *top = m_window->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top, 2000))
            qWarning("the window could not be made active: focus changes may not happen");
    }
}

QWidget *Operator::reachable(const QString &path, const char *what) const
{
    // An object that is not a widget, such as an action, counts as no such control here.
    auto *w = qobject_cast<QWidget *>(lookUp(path));
    if (!w) {
        qWarning("cannot %s %s: no such control", what, qPrintable(path));
        return nullptr;
    }
    if (!w->isVisible()) {
        qWarning("cannot %s %s: the control is hidden", what, qPrintable(path));
        return nullptr;
    }
    if (!w->isEnabled()) {
        qWarning("cannot %s %s: the control is disabled", what, qPrintable(path));
        return nullptr;
    }
    // The window is activated only once the control has passed every check.
    activate();
    return w;
}

bool Operator::click(const QString &path, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = reachable(path, "click");
    if (!w)
        return false;
    QPoint at = w->rect().center();
    // A check box or radio button reacts on its indicator and caption, not across its whole row.
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
        at.setX(8);
    // A split button's own part is left of its arrow.
    auto *tool = qobject_cast<QToolButton *>(w);
    // Only split buttons wider than 24 pixels are adjusted: width 100 keeps the centre 50 (min of
    // 50 and 80), while width 30 moves from 15 to 10, clear of the arrow.
    if (tool && tool->popupMode() == QToolButton::MenuButtonPopup && w->width() > 24)
        at.setX(std::min(at.x(), w->width() - 20));
    QTest::mouseClick(w, Qt::LeftButton, modifiers, at);
    return true;
}

bool Operator::doubleClick(const QString &path)
{
    QWidget *w = reachable(path, "double-click");
    if (!w)
        return false;
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
}

bool Operator::clickDropDown(const QString &path)
{
    auto *tool = qobject_cast<QToolButton *>(reachable(path, "drop down"));
    if (!tool)
        return false;
    if (tool->popupMode() != QToolButton::MenuButtonPopup) {
        qWarning("cannot drop down %s: it has no arrow", qPrintable(path));
        return false;
    }
    // Five pixels from the right edge, inside the arrow part.
    QTest::mouseClick(tool, Qt::LeftButton, {}, QPoint(tool->width() - 5, tool->height() / 2));
    return true;
}

bool Operator::clickHeader(const QString &path, int column, Qt::MouseButton button)
{
    auto *table = qobject_cast<QTableView *>(reachable(path, "click the header of"));
    if (!table)
        return false;
    QHeaderView *header = table->horizontalHeader();
    // `column` is a logical column; a hidden header counts as having no cells.
    if (column < 0 || column >= header->count() || header->isHidden()) {
        qWarning("cannot click the header of column %d of %s: no such header cell", column, qPrintable(path));
        return false;
    }
    // Scrolling needs a row to build an index from, so an empty table is clicked at the column's
    // current place.
    if (table->model()->rowCount() > 0)
        table->scrollTo(table->model()->index(0, column));
    // Computed after the scroll, in the header viewport's coordinates.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), button, {}, QPoint(x, header->height() / 2));
    return true;
}

bool Operator::rightClick(const QString &path)
{
    QWidget *w = reachable(path, "right-click");
    if (!w)
        return false;
    // Item views and other scroll areas handle context menus on their viewport, so the event goes
    // there.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        w = area->viewport();
    const QPoint at = w->rect().center();
    // The event is delivered directly and synchronously, with no mouse press or release before it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    return true;
}

bool Operator::type(const QString &path, const QString &text)
{
    QWidget *w = reachable(path, "type into");
    if (!w)
        return false;
    // The control is focused first, so it is in the state it would be in while the user types.
    w->setFocus(Qt::OtherFocusReason);
    typeKeys(w, text);
    return true;
}

bool Operator::retype(const QString &path, const QString &text)
{
    QWidget *w = reachable(path, "type into");
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    // Ctrl+A selects all text in a line or text box, so the single Backspace erases everything.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
    typeKeys(w, text);
    return true;
}

bool Operator::press(const QString &path, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = reachable(path, "press a key in");
    if (!w)
        return false;
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, key, modifiers);
    return true;
}

bool Operator::leave(const QString &path)
{
    QWidget *w = reachable(path, "leave");
    if (!w)
        return false;
    // Focus is only set when missing, so an already focused control gets no extra focus-in event.
    if (!w->hasFocus())
        w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, Qt::Key_Tab);
    // Nothing else takes the focus: it goes nowhere, as a click on the window's background.
    if (w->hasFocus())
        w->clearFocus();
    return true;
}

bool Operator::chooseTab(const QString &caption)
{
    // Every page control below the window is searched, and the first tab whose caption matches
    // wins.
    const QList<QTabWidget *> pageControls = m_window->findChildren<QTabWidget *>();
    for (QTabWidget *tabs : pageControls) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (withoutAccelerators(tabs->tabText(i)) != caption)
                continue;
            QTabBar *bar = tabs->tabBar();
            if (!bar->isVisible() || !tabs->isTabEnabled(i)) {
                qWarning("cannot choose the tab \"%s\": it is hidden or disabled", qPrintable(caption));
                return false;
            }
            activate();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            // True only if the click actually changed the page; a page control that refuses the
            // change gives false.
            return tabs->currentIndex() == i;
        }
    }
    qWarning("cannot choose the tab \"%s\": there is none", qPrintable(caption));
    return false;
}

bool Operator::trigger(const QString &actionName)
{
    // Actions are found by object name anywhere below the window, and only their own enabled and
    // visible flags are checked.
    auto *action = m_window->findChild<QAction *>(actionName);
    if (!action) {
        qWarning("cannot run %s: no such command", qPrintable(actionName));
        return false;
    }
    if (!action->isEnabled() || !action->isVisible()) {
        qWarning("cannot run %s: the command is disabled or hidden", qPrintable(actionName));
        return false;
    }
    action->trigger();
    return true;
}

bool Operator::pick(QObject *menuObject, const QString &caption)
{
    auto *menu = qobject_cast<QMenu *>(menuObject);
    if (!menu) {
        qWarning("cannot pick \"%s\": no menu was shown", qPrintable(caption));
        return false;
    }
    // "STATO > ISCRITTI = I" splits into "STATO" and "ISCRITTI = I". Each step takes the first
    // matching entry of the current menu; middle steps only descend into their submenu, and only
    // the last entry is triggered.
    const QStringList steps = caption.split(QStringLiteral(" > "));
    for (int s = 0; s < steps.size(); ++s) {
        QAction *found = nullptr;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && withoutAccelerators(a->text()) == steps.at(s)) {
                found = a;
                break;
            }
        }
        if (!found || !found->isEnabled() || !found->isVisible()) {
            qWarning("cannot pick \"%s\": no enabled entry \"%s\"", qPrintable(caption), qPrintable(steps.at(s)));
            return false;
        }
        if (s + 1 < steps.size()) {
            menu = found->menu();
            if (!menu) {
                qWarning("cannot pick \"%s\": \"%s\" has no submenu", qPrintable(caption), qPrintable(steps.at(s)));
                return false;
            }
            continue;
        }
        found->trigger();
    }
    return true;
}

bool Operator::choose(const QString &path, const QString &entry)
{
    auto *combo = qobject_cast<QComboBox *>(reachable(path, "choose in"));
    if (!combo)
        return false;
    // Some lists are filled as they drop down: look for the entry in what drops.
    combo->showPopup();
    // Searched after the popup opened, with the default exact, case-sensitive match.
    const int index = combo->findText(entry);
    if (index < 0) {
        combo->hidePopup();
        qWarning("cannot choose \"%s\" in %s: no such entry", qPrintable(entry), qPrintable(path));
        return false;
    }
    QAbstractItemView *list = combo->view();
    // Built with the combo's model column and the view's root index, so the row matches what the
    // popup shows.
    const QModelIndex item = list->model()->index(index, combo->modelColumn(), list->rootIndex());
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    // A list may go back to its hint once the choice is handled: what counts is the choice.
    int activated = -1;
    const QMetaObject::Connection watch =
        QObject::connect(combo, &QComboBox::activated, combo, [&activated](int chosen) { activated = chosen; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // The click is delivered synchronously, so the watcher has seen any activation by now.
    QObject::disconnect(watch);
    // A click that did not close the list leaves it open; it is closed so the next action starts
    // clean.
    if (list->isVisible())
        combo->hidePopup();
    return combo->currentIndex() == index || activated == index;
}

bool Operator::rowPoint(QAbstractItemView *view, int row, QPoint *at)
{
    QAbstractItemModel *model = view->model();
    // A view without a model, or a row out of range, has no point to click.
    if (!model || row < 0 || row >= model->rowCount())
        return false;
    // Walks columns in visual order and maps each position to its logical column, so the first
    // column on show is used; if all are hidden, column 0 stays.
    int column = 0;
    if (auto *table = qobject_cast<QTableView *>(view)) {
        for (int pos = 0; pos < model->columnCount(); ++pos) {
            const int logical = table->horizontalHeader()->logicalIndex(pos);
            if (!table->isColumnHidden(logical)) {
                column = logical;
                break;
            }
        }
    }
    const QModelIndex index = model->index(row, column);
    view->scrollTo(index);
    *at = view->visualRect(index).center();
    // False when the row's centre is still outside the viewport after scrolling, so no click lands
    // on something else.
    return view->viewport()->rect().contains(*at);
}

bool Operator::clickRow(const QString &path, int row, Qt::KeyboardModifiers modifiers)
{
    auto *view = qobject_cast<QAbstractItemView *>(reachable(path, "click a row of"));
    QPoint at;
    // Only the missing row is warned about here, since `reachable()` has already warned when there
    // is no view.
    if (!view || !rowPoint(view, row, &at)) {
        if (view)
            qWarning("cannot click row %d of %s: no such row", row, qPrintable(path));
        return false;
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at);
    return true;
}

bool Operator::doubleClickRow(const QString &path, int row)
{
    auto *view = qobject_cast<QAbstractItemView *>(reachable(path, "double-click a row of"));
    QPoint at;
    if (!view || !rowPoint(view, row, &at)) {
        if (view)
            qWarning("cannot double-click row %d of %s: no such row", row, qPrintable(path));
        return false;
    }
    // A real double click starts with a click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

bool Operator::clickTitle(const QString &path, int position)
{
    auto *table = qobject_cast<QTableView *>(reachable(path, "click a title of"));
    if (!table)
        return false;
    QHeaderView *titles = table->horizontalHeader();
    // `position` is a visual position; past the last column `logicalIndex` gives -1. Unlike
    // `clickHeader`, this follows the grid's current column order.
    const int logical = titles->logicalIndex(position);
    if (logical < 0 || titles->isSectionHidden(logical)) {
        qWarning("cannot click title %d of %s: no such column on show", position, qPrintable(path));
        return false;
    }
    // Scrolls horizontally to bring the column into view before its middle is computed.
    table->scrollTo(table->model()->index(0, logical));
    const int x = titles->sectionViewportPosition(logical) + titles->sectionSize(logical) / 2;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
    return true;
}

// Types are tried in this order, so a combo box gives its current text and a button its caption;
// any other kind of object, or none, stops the run.
QString Operator::text(const QString &path) const
{
    QObject *o = lookUp(path);
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(o))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->currentText();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(o))
        return m->toPlainText();
    fatal(path);
}
