#pragma once

#include "support/ScriptedDialogs.h"
#include "support/ui/Operator.h"

#include <QSize>
#include <QString>

#include <memory>

class TfMain;

// The main window on a test database, as the member-register suites need it: the dialogs
// scripted, the window shown at a given size, and an operator to drive it. The data module
// `dm` is created when there is none and deleted with the fixture.
class MemberWindow
{
public:
    explicit MemberWindow(const QString &databaseLocation, const QSize &size = QSize(1200, 800));
    ~MemberWindow();

    TfMain &win() { return *m_window; }
    Operator &op() { return *m_op; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }

    // Presses "Accedi" with the boxes' "admin" / "wisp"; false (with a warning) when refused.
    [[nodiscard]] bool logIn();
    // What a label or box shows.
    QString text(const char *name) const { return m_op->text(QLatin1String(name)); }
    // The member count of the filter bar, once the open view has all its rows (the count
    // comes with the last of them).
    int count() const;
    // Lets the window turn until the member view has read its last row; false after 30 s.
    static bool waitForFetch();
    // Opens the view menu under "Seleziona" and picks an entry ("STATO > ISCRITTI = I").
    [[nodiscard]] bool pickView(const QString &entry);

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfMain> m_window;
    std::unique_ptr<Operator> m_op;
    bool m_ownsData = false;
};
