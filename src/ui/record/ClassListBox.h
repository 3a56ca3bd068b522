#pragma once

#include <QComboBox>

// The competition-class list: it says when it drops down and when it closes, because the
// form makes room for the list while it is open.
class ClassListBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    void droppingDown();
    void closedUp();
};
