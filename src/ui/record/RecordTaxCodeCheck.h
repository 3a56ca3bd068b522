#pragma once

#include "ui/main/GuardedEvents.h"

#include <QWidget>

class Tdm;

// The small sign beside the record form's tax code: green with a tick when the stored code
// agrees with the member's record, red with an exclamation mark when it does not (its hint
// names what disagrees), an empty grey ring when there is no code. It follows the current
// member of ISC, and works only while it is on screen: moving through the register with
// the form hidden costs nothing.
class RecordTaxCodeCheck : public GuardedEvents<QWidget>
{
    Q_OBJECT
public:
    enum class State { None, Valid, Invalid };

    explicit RecordTaxCodeCheck(QWidget *parent = nullptr);
    // Follows the current member of `dm`'s ISC from now on (the form is built before the
    // data module exists).
    void attach(Tdm &dm);

    State state() const { return m_state; }
    // Checks the current member again (also when hidden).
    void refresh();

    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void onShow(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();

    Tdm *m_dm = nullptr;
    State m_state = State::None;
    bool m_stale = true;
};
