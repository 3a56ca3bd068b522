#pragma once

#include "ui/main/OrviaApplication.h"

#include <QEvent>

// The base of every object of the program that filters another object's events: derive
// from GuardedEventFilter<QObject> (widgets get it through GuardedEvents) and write the
// filter in onEventFilter(). Qt calls filters from its own event dispatch, which an
// exception must never unwind through; here the filter runs inside the error boundary,
// and an error ends in the program-wide error display and stops the event, so that the
// watched object does not act on an event whose handling failed half-way.
template <class Base>
class GuardedEventFilter : public Base
{
public:
    using Base::Base;

protected:
    virtual bool onEventFilter(QObject *watched, QEvent *event) { return Base::eventFilter(watched, event); }

    bool eventFilter(QObject *watched, QEvent *event) final
    {
        bool stop = true;
        OrviaApplication::run([&] { stop = onEventFilter(watched, event); });
        return stop;
    }
};
