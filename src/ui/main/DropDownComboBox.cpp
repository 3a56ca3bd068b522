/*
 * Emits aboutToDropDown before the base class opens the list, so receivers can refill it first.
 */
#include "ui/main/DropDownComboBox.h"

void DropDownComboBox::showPopup()
{
    Q_EMIT aboutToDropDown();
    QComboBox::showPopup();
}
