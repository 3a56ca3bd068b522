#include "ui/record/RecordTab.h"

#include "ui/main/TabHost.h"

#include <QVBoxLayout>

RecordTab::RecordTab(QWidget *parent)
    : TabPage("Tab2", parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}

void RecordTab::Tab2Show()
{
    host().setMemberSearchEnabled(true);
}
