// Takes the README's pictures of the member tab by working the real window as an operator
// does (clicks on its controls and titles, entries of its menus), then saving the window.
//   orvia-screenshots <folder>      writes screenshot-members.png, screenshot-preview.png,
//                                   screenshot-labels.png, screenshot-schools.png,
//                                   screenshot-classes.png, screenshot-record.png,
//                                   screenshot-record-1024.png, screenshot-taxcode.png and
//                                   screenshot-1024.png
// The member database is the demo file of the program folder, unless --database names one.
// It only reads: nothing in the database changes.

#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "ui/db/DBGrid.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/SplitButton.h"
#include "ui/main/TfMain.h"
#include "reports/ReportDataSources.h"
#include "reports/TemplateLoader.h"
#include "ui/reports/ReportCommands.h"
#include "ui/reports/ReportPreview.h"
#include "ui/members/MembersTab.h"
#include "ui/schools/ClassesTab.h"
#include "ui/schools/SchoolsTab.h"
#include "ui/record/RecordTab.h"
#include "ui/record/RecordTaxCodeCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTextStream>
#include <QToolTip>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
    // A member view shows its count only with its last row.
    while (dm && dm->ISC.fetching())
        QTest::qWait(20);
}

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(w->width() / 2, w->width() - 22), w->height() / 2));
    settle();
}

void clickTitle(DBGrid *grid, const QString &field)
{
    QHeaderView *titles = grid->horizontalHeader();
    const int logical = grid->logicalAt(grid->positionOf(field));
    const int x = titles->sectionViewportPosition(logical) + titles->sectionSize(logical) / 2;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
    settle();
}

// The entry of the view menu under "Seleziona", as the operator picks it.
bool pickView(TfMain &window, const QString &submenu, const QString &entry)
{
    QMenu *menu = window.PopMenu;
    if (!submenu.isEmpty()) {
        menu = nullptr;
        for (QAction *a : window.PopMenu->actions()) {
            if (a->menu() && a->text() == submenu)
                menu = a->menu();
        }
    }
    if (!menu)
        return false;
    for (QAction *a : menu->actions()) {
        if (a->text() == entry) {
            window.bSelezionaIscrittiClick();
            window.PopMenu->hide();
            a->trigger();
            settle();
            return true;
        }
    }
    return false;
}

void chooseTab(TfMain &window, int index)
{
    QTabBar *bar = window.PageControl->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    settle();
}

void choose(QComboBox *list, const QString &entry)
{
    const int index = list->findText(entry);
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
    settle();
}

void clickRows(DBGrid *grid, std::initializer_list<int> rows)
{
    bool first = true;
    for (int r : rows) {
        const QRect row = grid->visualRect(grid->model()->index(r, grid->logicalAt(0)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, row.center());
        first = false;
    }
    settle();
}

bool save(QWidget &window, const QString &path)
{
    settle();
    if (!window.grab().save(path)) {
        QTextStream(stderr) << "screenshots: cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

// A template of the report folder previewed over what the data module shows, laid out to
// its last page, at the zoom of the list's entry (none: 100 %).
bool savePreview(TfMain &window, const QString &templateName, const QString &zoom, const QString &path)
{
    const ReportTemplate tpl = TemplateLoader::loadFile(ReportCommands::reportFolder() + QLatin1Char('/') + templateName);
    ReportPreview preview(tpl, ReportDataSources::forDataModule(*dm), &window);
    preview.resize(1400, 950);
    preview.move(0, 0);
    preview.show();
    preview.start();
    while (preview.isPreparing())
        QTest::qWait(20);
    if (!zoom.isEmpty())
        choose(preview.cbZoom, zoom);
    return save(preview, path);
}

} // namespace

int main(int argc, char **argv)
{
    OrviaApplication app(argc, argv);
    AppConfig::initialise(app.arguments().mid(1));
    AppConfig::setProbeTarget(QString());
    const QStringList args = app.arguments();
    const QString folder = args.size() > 1 && !args.last().startsWith(QLatin1String("--")) ? args.last()
                                                                                            : QStringLiteral("docs");
    QDir().mkpath(folder);

    TfMain window;
    dm = new Tdm;
    window.endProgram = [] {};
    window.resize(1600, 1000);
    window.move(0, 0);
    window.show();
    settle();
    click(window.bAccedi);
    if (!window.isLoggedIn()) {
        QTextStream(stderr) << "screenshots: the login failed\n";
        return 1;
    }

    // The member tab: the paying members of the primary school with their percentages,
    // sex and paying state shown in their colours, sorted by surname (bold title).
    MembersTab *tab = window.Tab1;
    DBGrid *grid = tab->DBGridISC;
    if (!pickView(window, QStringLiteral("PAGANTI"), QStringLiteral("PRIMARIA")))
        return 1;
    grid->setColumnVisibleAt(grid->positionOf(QStringLiteral("SESSO")), true);
    grid->setColumnVisibleAt(grid->positionOf(QStringLiteral("PAGANTE")), true);
    click(tab->bAutoSizeDBGridISC);
    clickTitle(grid, QStringLiteral("COGN"));
    // Back to the top of the list, and a few members picked with Ctrl.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    settle();
    for (int r : {2, 4, 5}) {
        const QRect row = grid->visualRect(grid->model()->index(r, grid->logicalAt(0)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, r == 2 ? Qt::NoModifier : Qt::ControlModifier, row.center());
    }
    settle();
    if (!save(window, folder + QStringLiteral("/screenshot-members.png")))
        return 1;

    // That view printed with the member list, and the address labels of the same members.
    if (!savePreview(window, QStringLiteral("Elenco iscritti.fr3"), QString(),
                     folder + QStringLiteral("/screenshot-preview.png"))
        || !savePreview(window, QStringLiteral("Etichette indirizzi 3x8.fr3"), QStringLiteral("Pagina intera"),
                        folder + QStringLiteral("/screenshot-labels.png")))
        return 1;

    // The schools register: the comprehensive institutes by municipality, two of them picked.
    SchoolsTab *schools = window.Tab3;
    chooseTab(window, 2);
    choose(schools->cbFiltroScuole, QStringLiteral("COMPRENSIVI = C"));
    clickTitle(schools->DBGridSCU, QStringLiteral("COMUNE"));
    clickTitle(schools->DBGridSCU, QStringLiteral("COMUNE"));
    clickRows(schools->DBGridSCU, {1, 3});
    if (!save(window, folder + QStringLiteral("/screenshot-schools.png")))
        return 1;

    // The competition classes whose code begins with "A0".
    ClassesTab *classes = window.Tab4;
    chooseTab(window, 3);
    classes->eCercaCLA->setFocus();
    QTest::keyClicks(classes->eCercaCLA, QStringLiteral("a0"));
    settle();
    clickRows(classes->DBGridCLA, {2});
    if (!save(window, folder + QStringLiteral("/screenshot-classes.png")))
        return 1;

    // The record form of a member with most of its fields filled, at the window's own size
    // and on a 1,024 x 768 screen: every section whole.
    chooseTab(window, 0);
    for (int r = 0; r < dm->ISC.recordCount(); ++r) {
        dm->ISC.setCurrentRow(r);
        if (!dm->ISC.isNull(QStringLiteral("DENSIDI")) && !dm->ISC.isNull(QStringLiteral("EMAIL"))
            && !dm->ISC.isNull(QStringLiteral("NOTE")))
            break;
    }
    chooseTab(window, 1);
    // The size the window opens at when no settings file says otherwise.
    window.resize(1548, 1041);
    settle();
    if (!save(window, folder + QStringLiteral("/screenshot-record.png")))
        return 1;
    window.resize(1024, 768);
    settle();
    if (!save(window, folder + QStringLiteral("/screenshot-record-1024.png")))
        return 1;

    // The same member with a birth date one day off what its tax code says: the sign beside
    // the code turns red and its hint names what disagrees. The hint is a window of its own,
    // so this picture is taken from the screen.
    window.resize(1548, 1041);
    // The change is never saved: the edit is cancelled once the picture is taken.
    dm->ISC.edit();
    dm->ISC.setValue(QStringLiteral("NDATA"), dm->ISC.value(QStringLiteral("NDATA")).toDate().addDays(1));
    RecordTaxCodeCheck *sign = window.Tab2->LabelControlloCF;
    sign->refresh();
    settle();
    QToolTip::showText(sign->mapToGlobal(QPoint(sign->width() / 2, sign->height())), sign->toolTip(), sign);
    settle();
    QTest::qWait(300);
    const QPoint topLeft = window.mapToGlobal(QPoint(0, 0));
    const int height = sign->mapTo(&window, QPoint(0, 0)).y() + 160;
    const QPixmap shot = window.screen()->grabWindow(0, topLeft.x(), topLeft.y(), window.width(), height);
    QToolTip::hideText();
    dm->ISC.cancel();
    if (shot.isNull() || !shot.save(folder + QStringLiteral("/screenshot-taxcode.png"))) {
        QTextStream(stderr) << "screenshots: cannot write screenshot-taxcode.png\n";
        return 1;
    }
    QTextStream(stdout) << folder << "/screenshot-taxcode.png\n";
    chooseTab(window, 0);

    // A common office screen: the longest view name, every control of both bars whole.
    window.resize(1024, 768);
    click(window.Radio2);
    for (QCheckBox *c : {window.cb1, window.cb3})
        click(c);
    click(window.bEsegui);
    clickTitle(grid, QStringLiteral("NOME"));
    if (!save(window, folder + QStringLiteral("/screenshot-1024.png")))
        return 1;

    window.close();
    dm->Conn.disconnect();
    delete dm;
    dm = nullptr;
    return 0;
}
