/*
 * Builds a fresh value menu on every call and hands the chosen entry to the caller's handler. The
 * old menu is scheduled for deletion before the new one replaces it. Each entry's triggered signal
 * rebuilds a Choice from the action's own data and text.
 */
#include "ui/main/ValuePicker.h"

#include "app/Dialogs.h"
#include "data/PickerValues.h"
#include "ui/main/ButtonImages.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"

#include <QAction>
#include <QMenu>

const QString ValuePicker::kCancella = QStringLiteral("CANCELLA");

ValuePicker::ValuePicker(SplitButton *button, const char *menuName, int pointSize)
    : m_button(button), m_menuName(QLatin1String(menuName)), m_pointSize(pointSize)
{
}

void ValuePicker::popUp(TabHost &host, const QStringList &values, int image, const Handler &handler)
{
    // The old menu is deleted on the next pass of the event loop; the QPointer then reads null, so
    // menu() never returns a dead menu.
    if (m_menu)
        m_menu->deleteLater();
    auto *menu = new QMenu(m_button->window());
    menu->setObjectName(m_menuName);
    QFont f = menu->font();
    f.setPointSize(m_pointSize);
    menu->setFont(f);
    auto add = [&](const QString &value, int tag, int picture) {
        QAction *a = menu->addAction(ButtonImages::icon(picture), PickerValues::menuCaption(value));
        a->setData(tag);
        a->setIconVisibleInMenu(true);
        // The menu is the context object, so these connections end with the menu. The caption is
        // read back from the action's text and stripped by TogliAmpersand, undoing what
        // menuCaption did at 319.
        connectHandler(a, &QAction::triggered, menu, [a, handler] {
            handler(Choice{a->data().toInt(), PickerValues::TogliAmpersand(a->text())});
        });
    };
    // Tag 0 is always CANCELLA; value i of the list gets tag i + 1, so values {"A", "B"} give tags
    // 1 and 2.
    add(kCancella, 0, ButtonImages::Cancel);
    for (int i = 0; i < values.size(); ++i)
        add(values.at(i), i + 1, image);
    m_menu = menu;
    host.setContextMenu(menu);
    Dialogs::current().popupMenu(menu, m_button->menuPoint());
}
