#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"

class DBEdit;
class DBNavigator;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Tab 4, "4. Classi di concorso": the competition-classes register. ClassesTab.cpp builds
// the tab, ClassesGrid.cpp holds the search, its reset, sorting and the double click.
class ClassesTab : public TabPage
{
    Q_OBJECT
public:
    explicit ClassesTab(QWidget *parent = nullptr);

    static QVector<DBGridColumn> claColumns();

    QFrame *PanelTopClassi;
    QPushButton *bAutosizeDBGridCLA;
    DBNavigator *NavClaAdm;
    QComboBox *cbCercaCLA;
    QLineEdit *eCercaCLA;
    QToolButton *bAzzeraCercaClassi;
    QLabel *LabelNumClassi;
    DBEdit *SIDI;
    DBEdit *GRA;
    DBEdit *DEN;
    DBGrid *DBGridCLA;

    // ---- handlers
    void Tab4Show();
    void bAutoSizeDBGridClick();
    void eCercaCLAKeyUp();
    void cbCercaCLAClick();
    void bAzzeraCercaClassiClick();
    void DBGridCLATitleClick(int position);
    void DBGridISCDblClick();

    // A new session: no search, sort or selection; "Cod. SIDI" chosen.
    void ResetClassesTab();

protected:
    void attached() override;
    void shown() override { Tab4Show(); }
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    void searchClasses(bool asTyped);
};
