/*
 * A tool button in menu-button mode whose arrow area emits dropDownClicked instead of opening a
 * menu; presses elsewhere get the normal button handling.
 */
#include "ui/main/SplitButton.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

SplitButton::SplitButton(QWidget *parent)
    : GuardedEvents(parent)
{
    // MenuButtonPopup gives the button a separate arrow area to test presses against.
    setPopupMode(QToolButton::MenuButtonPopup);
}

SplitButton::SplitButton(const QString &caption, QWidget *parent)
    : SplitButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QPoint SplitButton::menuPoint() const
{
    // Just below the bottom-left corner, so a menu opened here sits under the button.
    return mapToGlobal(QPoint(0, height()));
}

void SplitButton::onMousePress(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        // The arrow's rectangle comes from the style, so the test matches however the style draws
        // it; the press is accepted and the base handler skipped, so the button neither goes down
        // nor opens a menu of its own.
        if (arrow.isValid() && arrow.contains(event->position().toPoint())) {
            event->accept();
            Q_EMIT dropDownClicked();
            return;
        }
    }
    // Other buttons, and left presses outside the arrow, go to the usual handling.
    GuardedEvents::onMousePress(event);
}
