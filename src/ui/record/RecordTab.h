#pragma once

#include "ui/main/TabPage.h"

// Tab 2, "2. Scheda iscritto": the record form of the current member, made of bound
// controls (ui/db). The form and its one-click commands go in RecordForm.cpp, the value
// pickers in RecordPickers.cpp, the credentials in RecordCredentials.cpp and the bulk
// corrections in RecordCorrections.cpp.
class RecordTab : public TabPage
{
    Q_OBJECT
public:
    explicit RecordTab(QWidget *parent = nullptr);

    // ---- handlers
    void Tab2Show();

protected:
    void shown() override { Tab2Show(); }
};
