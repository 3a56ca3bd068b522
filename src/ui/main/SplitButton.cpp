#include "ui/main/SplitButton.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

SplitButton::SplitButton(QWidget *parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
}

void SplitButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        const QRect arrow = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
        if (arrow.isValid() && arrow.contains(event->position().toPoint())) {
            event->accept();
            Q_EMIT dropDownClicked();
            return;
        }
    }
    QToolButton::mousePressEvent(event);
}
