#include "ui/main/TabPage.h"

#include <QShowEvent>

TabPage::TabPage(const char *name, QWidget *parent)
    : GuardedEvents(parent)
{
    setObjectName(QLatin1String(name));
}

void TabPage::attach(TabHost &host, Tdm &data)
{
    if (m_host)
        return;
    m_host = &host;
    m_data = &data;
    attached();
}

void TabPage::onShow(QShowEvent *event)
{
    GuardedEvents::onShow(event);
    // A window coming back from the task bar shows nothing new.
    if (!event->spontaneous() && m_host)
        shown();
}
