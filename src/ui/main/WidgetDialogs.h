#pragma once

#include "app/Dialogs.h"

// The real modal windows: message boxes, file choosers, popup menus, the hourglass.
class WidgetDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &caption, const QString &text, Icon icon, Buttons buttons) override;
    void showMessage(const QString &text) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &path, const QString &filter) override;
    bool runModal(QObject *window) override;
    void popupMenu(QObject *menu, const QPoint &screenPos) override;
    void beginWait() override;
    void endWait() override;

    // The texts keep the operators' "\n\r" breaks; a box shows them as plain line breaks.
    static QString shownText(const QString &text);
};
