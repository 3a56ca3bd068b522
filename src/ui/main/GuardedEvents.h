#pragma once

#include "ui/main/GuardedEventFilter.h"
#include "ui/main/OrviaApplication.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWheelEvent>

// The base of every widget of the program that handles its own events: derive from
// GuardedEvents<QLineEdit> (or whichever widget) instead of the widget itself, and write
// the handler in the matching on...() hook:
//
//     class DBEdit : public GuardedEvents<QLineEdit>
//     {
//     protected:
//         void onKeyPress(QKeyEvent *event) override; // what keyPressEvent() would have held
//     };
//
// Qt calls its event handlers from its own event dispatch, which an exception must never
// unwind through: Qt's frames skip their clean-up (the event objects stay allocated) and
// the dispatch is left half done. Here each handler runs inside the error boundary and an
// error ends in the program-wide error display at once, as for a connected handler. The
// Qt handlers are final, so that an override written the usual way does not compile. A
// hook that does not call the widget's own handler replaces it, as an override would.
// Event filters are onEventFilter() (GuardedEventFilter).
template <class Base>
class GuardedEvents : public GuardedEventFilter<Base>
{
public:
    using GuardedEventFilter<Base>::GuardedEventFilter;

protected:
    virtual void onShow(QShowEvent *event) { Base::showEvent(event); }
    virtual void onHide(QHideEvent *event) { Base::hideEvent(event); }
    // An error here keeps the window open: whatever closing had to do is not done.
    virtual void onClose(QCloseEvent *event) { Base::closeEvent(event); }
    virtual void onResize(QResizeEvent *event) { Base::resizeEvent(event); }
    virtual void onKeyPress(QKeyEvent *event) { Base::keyPressEvent(event); }
    virtual void onKeyRelease(QKeyEvent *event) { Base::keyReleaseEvent(event); }
    virtual void onFocusIn(QFocusEvent *event) { Base::focusInEvent(event); }
    virtual void onFocusOut(QFocusEvent *event) { Base::focusOutEvent(event); }
    virtual void onMousePress(QMouseEvent *event) { Base::mousePressEvent(event); }
    virtual void onMouseRelease(QMouseEvent *event) { Base::mouseReleaseEvent(event); }
    virtual void onMouseDoubleClick(QMouseEvent *event) { Base::mouseDoubleClickEvent(event); }
    virtual void onContextMenu(QContextMenuEvent *event) { Base::contextMenuEvent(event); }
    virtual void onWheel(QWheelEvent *event) { Base::wheelEvent(event); }

    void showEvent(QShowEvent *event) final { OrviaApplication::run([&] { onShow(event); }); }
    void hideEvent(QHideEvent *event) final { OrviaApplication::run([&] { onHide(event); }); }
    void closeEvent(QCloseEvent *event) final
    {
        if (!OrviaApplication::run([&] { onClose(event); }))
            event->ignore();
    }
    void resizeEvent(QResizeEvent *event) final { OrviaApplication::run([&] { onResize(event); }); }
    void keyPressEvent(QKeyEvent *event) final { OrviaApplication::run([&] { onKeyPress(event); }); }
    void keyReleaseEvent(QKeyEvent *event) final { OrviaApplication::run([&] { onKeyRelease(event); }); }
    void focusInEvent(QFocusEvent *event) final { OrviaApplication::run([&] { onFocusIn(event); }); }
    void focusOutEvent(QFocusEvent *event) final { OrviaApplication::run([&] { onFocusOut(event); }); }
    void mousePressEvent(QMouseEvent *event) final { OrviaApplication::run([&] { onMousePress(event); }); }
    void mouseReleaseEvent(QMouseEvent *event) final { OrviaApplication::run([&] { onMouseRelease(event); }); }
    void mouseDoubleClickEvent(QMouseEvent *event) final { OrviaApplication::run([&] { onMouseDoubleClick(event); }); }
    void contextMenuEvent(QContextMenuEvent *event) final { OrviaApplication::run([&] { onContextMenu(event); }); }
    void wheelEvent(QWheelEvent *event) final { OrviaApplication::run([&] { onWheel(event); }); }
};
