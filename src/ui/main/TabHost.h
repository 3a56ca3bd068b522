#pragma once

#include <QString>

class DBGrid;
class QMenu;

// What a tab may ask of the window it sits in: the window-wide routines and the regions
// that belong to the whole window. A tab gets it when it is attached and reaches the
// window through it only, never through the window's own controls.
class TabHost
{
public:
    virtual ~TabHost() = default;

    // Count the rows each dataset shows (its row condition applied), write the number
    // into the window's count label (members and schools) or the classes tab's, and leave
    // the dataset on its first row.
    virtual void ContaIscritti() = 0;
    virtual void ContaScuole() = 0;
    virtual void ContaClassi() = 0;
    // Fits the visible columns of a grid to their titles; nothing without rows.
    virtual void AutoSizeDBGrid(DBGrid *grid) = 0;

    // The name of the list on show, in the filter bar.
    virtual void setViewName(const QString &name) = 0;
    virtual void setStatusText(int panel, const QString &text) = 0;
    // The member search boxes of the connection bar.
    virtual void setMemberSearchEnabled(bool on) = 0;
    // Brings a page of the window forward (0 = members, 1 = record form, ...).
    virtual void showPage(int index) = 0;
    // An import turns the window's events while it writes members through the member
    // view: meanwhile the window's commands that would move that view, close the
    // connection or leave the page are disabled, and enabled again when it ends.
    virtual void setImportRunning(bool running) { (void)running; }
    // The same for an all-members correction of the record form, which writes through the
    // member view from the record page.
    virtual void setCorrectionRunning(bool running) { (void)running; }
    // The menu a right click opens anywhere in the window where no control has its own.
    virtual void setContextMenu(QMenu *menu) { (void)menu; }
};
