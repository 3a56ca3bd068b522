#pragma once

#include "ui/main/GuardedEvents.h"

#include <QWidget>

class TabHost;
class Tdm;

// A page of the window's page control. It owns its controls and their handlers; once the
// data module exists the window attaches it, handing over the data module and the
// TabHost through which the page reaches the window. Until then its handlers are not
// connected. Handlers are connected with connectHandler(), and the page's own event
// handlers are the on...() hooks of GuardedEvents: either way an error ends in the
// program-wide error display at the handler's edge.
class TabPage : public GuardedEvents<QWidget>
{
    Q_OBJECT
public:
    explicit TabPage(const char *name, QWidget *parent = nullptr);

    void attach(TabHost &host, Tdm &data);
    bool isAttached() const { return m_host != nullptr; }

protected:
    // Binds the page's grids and boxes to the data module and connects the handlers.
    virtual void attached() {}
    // The page came on top while the window shows the page control: its "Show" handler.
    virtual void shown() {}

    TabHost &host() const { return *m_host; }
    Tdm &data() const { return *m_data; }

    void onShow(QShowEvent *event) override;

private:
    TabHost *m_host = nullptr;
    Tdm *m_data = nullptr;
};
