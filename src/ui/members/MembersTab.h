#pragma once

#include "ui/db/DBGrid.h"
#include "ui/main/TabPage.h"

#include <QMenu>
#include <QPointer>

class DBEdit;
class DBNavigator;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SplitButton;

// Tab 1, "1. Tabella iscritti": the member grid and the bar above it.
//
// Handlers by topic: MembersGrid.cpp holds the grid and its bar (column fitting and
// presets, colours, sorting, row number, double click); MembersSelection.cpp the rows the
// operator selected (their view, hiding and showing them); MembersViews.cpp the views
// chosen on this tab (date of last change, selected rows). The views and searches of the
// connection and filter bars are the window's.
class MembersTab : public TabPage
{
    Q_OBJECT
public:
    explicit MembersTab(QWidget *parent = nullptr);

    // The member grid's columns in design order; positions in the routines count from here.
    static QVector<DBGridColumn> iscColumns();
    // The column presets of "Filtro colonne", in list order: visible positions ("TUTTE": none listed).
    struct ColumnPreset
    {
        QString name;
        QVector<int> positions;
    };
    static const QVector<ColumnPreset> &columnPresets();

    QFrame *PanelTopTabellaIscritti;
    QPushButton *bAutoSizeDBGridISC;
    DBNavigator *NavISC1;
    QComboBox *cbFiltroColonne;
    QDateTimeEdit *DataUltimaModifica;
    QPushButton *bPrima;
    QPushButton *bDopo;
    QPushButton *bUguale;
    QPushButton *bSelezionati;
    SplitButton *bNascondiMostra;
    QLabel *LabelRowNum;
    DBEdit *ID_ISC1;
    DBGrid *DBGridISC;

    // ---- handlers
    void Tab1Show();
    void bAutoSizeDBGridISCClick();
    void cbFiltroColonneClick();
    void DBGridISCDblClick();
    void DBGridISCKeyUp();
    void DBGridISCMouseUp();
    void DBGridISCTitleClick(int position);
    void bFiltraPerUltimaModificaClick(QObject *sender);
    void bSelezionatiClick();
    void bNascondiMostraClick();
    void OnClickMostraNascondiHandler(QObject *sender);

    // ---- routines
    void SelectFromDBGridISC();
    void NascondiIscrittiSelezionati();
    void MostraIscrittiSelezionati();
    // A new session: no sort, no preset chosen, nothing selected, no row number.
    void ResetMemberTab();
    // The hide/show menu built by the last press of "Nascondi/Mostra...".
    QMenu *hideShowMenu() const { return m_hideShowMenu; }

protected:
    void attached() override;
    void shown() override { Tab1Show(); }
    bool onEventFilter(QObject *watched, QEvent *event) override;

private:
    QVariant cellStyle(int row, const QString &field, int role) const;
    void setVisibility(bool hide);

    QPointer<QMenu> m_hideShowMenu;
};
