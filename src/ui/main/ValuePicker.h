#pragma once

#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>

class SplitButton;
class TabHost;

// A value picker: the menu under a split button, built afresh on every click of the button
// or of its arrow. Its first entry is "CANCELLA" (tag 0, clears the field), then one entry
// per value (tags 1, 2, ... in list order). The menu belongs to the window, becomes the
// window's right-click menu until the next one is built, and pops up, without blocking,
// under the button's bottom-left corner. The menu of the previous click goes.
//
// Usage, in a tab's handler of the button's click and dropDownClicked:
//     m_comunePicker.popUp(host(), values, ButtonImages::Town,
//                          [this](const ValuePicker::Choice &c) { ... c.cleared() ... c.caption ... });
// The handler runs guarded: whatever it throws goes to the program's error display.
class ValuePicker
{
public:
    struct Choice
    {
        int tag = 0;
        QString caption; // without its accelerator mark: the value itself, or "CANCELLA"
        bool cleared() const { return tag == 0; }
    };
    using Handler = std::function<void(const Choice &)>;

    static const QString kCancella; // "CANCELLA"

    // `menuName` names the menu for the tests; `pointSize` is its font size.
    ValuePicker(SplitButton *button, const char *menuName, int pointSize = 12);

    void popUp(TabHost &host, const QStringList &values, int image, const Handler &handler);
    QMenu *menu() const { return m_menu; }

private:
    SplitButton *m_button;
    QString m_menuName;
    int m_pointSize;
    QPointer<QMenu> m_menu;
};
