/*
 * Emits droppingDown before the list opens and closedUp once it has closed.
 */
#include "ui/record/ClassListBox.h"

void ClassListBox::showPopup()
{
    Q_EMIT droppingDown();
    QComboBox::showPopup();
}

void ClassListBox::hidePopup()
{
    QComboBox::hidePopup();
    Q_EMIT closedUp();
}
