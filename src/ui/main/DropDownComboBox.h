#pragma once

#include <QComboBox>

// A list box that tells when it is about to drop down, so that its entries can be
// rewritten just before the operator sees them.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

Q_SIGNALS:
    void aboutToDropDown();
};
