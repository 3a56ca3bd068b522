#pragma once

#include "ui/main/GuardedEvents.h"

#include <QToolButton>

// A button with a drop-down arrow beside it. The arrow does not open a menu of its own:
// it says it was clicked, so the page can build its menu afresh and pop it up without
// blocking, as it does for a click on the button itself.
class SplitButton : public GuardedEvents<QToolButton>
{
    Q_OBJECT
public:
    explicit SplitButton(QWidget *parent = nullptr);
    SplitButton(const QString &caption, QWidget *parent);

    // The bottom-left corner in screen coordinates: where its menus open.
    QPoint menuPoint() const;

Q_SIGNALS:
    void dropDownClicked();

protected:
    void onMousePress(QMouseEvent *event) override;
};
