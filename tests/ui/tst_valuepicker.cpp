// The value picker as the operator meets it: a fresh menu on each click of the button or
// its arrow, "CANCELLA" first, entries that hand back exactly their value, and the menu
// that stays the window's right-click menu.
#include "support/ScriptedDialogs.h"
#include "support/ui/Operator.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TabHost.h"
#include "ui/main/ValuePicker.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QtTest>

namespace {

// Tests the value picker in a bare window with a split button and a stub TabHost. The stub's only
// real member records the menu it is handed as the context menu; its other overrides do nothing.
// Each test connects the button's clicks to ValuePicker::popUp, so every click builds a menu from
// the current values. ScriptedDialogs exposes the last menu shown as lastMenu, and Operator clicks
// the button and picks entries the way the operator does.
class Host : public TabHost
{
public:
    void ContaIscritti() override {}
    void ContaScuole() override {}
    void ContaClassi() override {}
    void AutoSizeDBGrid(DBGrid *) override {}
    void setViewName(const QString &) override {}
    void setStatusText(int, const QString &) override {}
    void setMemberSearchEnabled(bool) override {}
    void showPage(int) override {}
    // Kept in a QPointer so the test can compare it with the menu that was shown, and so it reads
    // null once that menu is deleted.
    void setContextMenu(QMenu *menu) override { contextMenu = menu; }
    QPointer<QMenu> contextMenu;
};

} // namespace

class TestValuePicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesHandBackTagAndValue_data();
    void entriesHandBackTagAndValue();
    void eachClickBuildsAFreshMenu();
};

// Each row pairs an entry's text with the tag it must return: CANCELLA is 0 and the values follow
// from 1 in list order. The ampersand row checks that the caption comes back exactly as listed.
void TestValuePicker::entriesHandBackTagAndValue_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tag");
    QTest::newRow("CANCELLA") << "CANCELLA" << 0;
    QTest::newRow("first value") << "BOSA" << 1;
    QTest::newRow("value with an ampersand") << "SANTA GIUSTA & C." << 2;
}

void TestValuePicker::entriesHandBackTagAndValue()
{
    QFETCH(QString, entry);
    QFETCH(int, tag);
    ScriptedDialogs dialogs;
    Host host;
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto *button = new SplitButton(QStringLiteral("Comune..."), &window);
    button->setObjectName(QStringLiteral("bComune"));
    (new QHBoxLayout(&window))->addWidget(button);
    // The string becomes the menu's object name and 10 its point size, as the checks after the
    // click confirm.
    ValuePicker picker(button, "MenuComune", 10);
    QList<ValuePicker::Choice> chosen;
    QObject::connect(button, &QToolButton::clicked, &window, [&] {
        picker.popUp(host, {QStringLiteral("BOSA"), QStringLiteral("SANTA GIUSTA & C.")}, 28,
                     [&](const ValuePicker::Choice &c) { chosen.append(c); });
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Operator op(&window);
    QVERIFY(op.click(QStringLiteral("bComune")));
    // A null here, meaning no menu was recorded or it was not a QMenu, fails the test.
    auto *menu = qobject_cast<QMenu *>(dialogs.lastMenu.data());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("MenuComune"));
    QCOMPARE(menu->font().pointSize(), 10);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("CANCELLA"));
    // Three entries: CANCELLA plus the two values passed to popUp.
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(host.contextMenu.data(), menu);

    QVERIFY(op.pick(menu, entry));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().tag, tag);
    QCOMPARE(chosen.first().caption, entry);
    // Only the CANCELLA row, tag 0, counts as cleared.
    QCOMPARE(chosen.first().cleared(), tag == 0);
}

void TestValuePicker::eachClickBuildsAFreshMenu()
{
    ScriptedDialogs dialogs;
    Host host;
    QWidget window;
    auto *button = new SplitButton(QStringLiteral("Grado"), &window);
    button->setObjectName(QStringLiteral("bGrado"));
    (new QHBoxLayout(&window))->addWidget(button);
    ValuePicker picker(button, "MenuGrado");
    // Captured by reference, so a value appended between clicks shows up in the next menu.
    QStringList values{QStringLiteral("INFANZIA")};
    auto build = [&] { picker.popUp(host, values, 19, [](const ValuePicker::Choice &) {}); };
    QObject::connect(button, &QToolButton::clicked, &window, build);
    QObject::connect(button, &SplitButton::dropDownClicked, &window, build);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    Operator op(&window);
    QVERIFY(op.click(QStringLiteral("bGrado")));
    QPointer<QObject> first = dialogs.lastMenu;
    QVERIFY(first);
    values.append(QStringLiteral("PRIMARIA"));
    QVERIFY(op.clickDropDown(QStringLiteral("bGrado")));
    QVERIFY(dialogs.lastMenu && dialogs.lastMenu != first);
    // One value appended, plus CANCELLA and INFANZIA, gives three entries.
    QCOMPARE(qobject_cast<QMenu *>(dialogs.lastMenu.data())->actions().size(), 3);
    QCOMPARE(picker.menu(), dialogs.lastMenu.data());
    // The older menu is gone once the events have run: menus do not pile up.
    QTRY_VERIFY(!first);
}

QTEST_MAIN(TestValuePicker)
#include "tst_valuepicker.moc"
