#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The fixed catalogue of member lists: the statements behind the five radio buttons, the
// view menu, the school-order filter, the date-of-last-change filter and the selected-rows
// view, with the names the filter bar shows for them.
namespace MemberViews {

struct RadioView
{
    const char *object; // "Radio1" ... "Radio5"
    QString caption;    // also the name the filter bar shows
    QString hint;
    QString sql;
};
// Radio1 to Radio5, in order.
const QVector<RadioView> &radioViews();

// The picture a menu entry carries.
enum class MenuIcon { None, SchoolOrder, State, List };

// One entry of the view menu. Entries with a submenu caption sit in that submenu; the
// submenus carry no tag and open nothing themselves.
struct MenuView
{
    QString submenu; // empty: top level
    QString caption; // also the name the filter bar shows
    int tag;
    QString sql;     // empty for "SELEZIONATI" (the selected rows)
    QString payingOrder; // GRADO whose paying percentages follow the view; empty: none
    MenuIcon icon;
};
// In menu order.
const QVector<MenuView> &menuViews();
// Nullptr for a tag that is not in the menu.
const MenuView *menuView(int tag);
constexpr int kSelectedTag = 12;
// The members whose stored tax code fails the check against their record: the entry's
// statement gives the candidates, the check (TaxCodeReview) the rows that stay.
constexpr int kTaxCodeTag = 141;

// ---- school-order filter
QString schoolOrderSql();
QString schoolOrderName();
// "1030": one position per box, its digit when ticked, "0" when not.
QString schoolOrderKey(bool infanzia, bool primaria, bool sec1, bool sec2);
// The row condition of a key: "[GRADO]='INFANZIA' OR [GRADO]='SECONDARIA I GRADO'" for "1030".
// Empty for "0000" or a text that is not a key.
QString schoolOrderCondition(const QString &key);

// ---- date of last change, by the pressing button's name ("bPrima", "bDopo", "bUguale");
// the statement takes the date as the parameter DATA. Empty for another name.
QString lastChangeSql(const QString &buttonName);

// ---- selected rows
// "SELECT * FROM ISC WHERE ID in (7,3,12) ORDER BY COGN, NOME" for the keys in selection
// order; lists longer than the database takes in one IN are split. Throws OrviaError (with
// the operator's words) when the statement would pass what the database accepts in one go.
QString selectedSql(const QList<QVariant> &ids);
// The statements that hide (NAS='N') or show (NAS=NULL) the members, as few as the
// database allows, each on at most one IN list.
QStringList visibilityStatements(const QList<QVariant> &ids, bool hide);
// The longest statement text the database takes, in bytes.
constexpr int kMaxStatementBytes = 65535;

} // namespace MemberViews
