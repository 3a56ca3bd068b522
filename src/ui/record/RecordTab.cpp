#include "ui/record/RecordTab.h"

#include <QVBoxLayout>

RecordTab::RecordTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Tab2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
}
