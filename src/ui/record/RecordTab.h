#pragma once

#include "ui/main/TabPage.h"
#include "ui/main/ValuePicker.h"
#include "ui/record/ClassListBox.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DBEdit;
class DBMemo;
class DBNavigator;
class QCheckBox;
class RecordTaxCodeCheck;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SplitButton;
struct CorrectionProgress;

// Tab 2, "2. Scheda iscritto": the record form of the current member, made of bound
// controls (ui/db) that follow the member grid's cursor and save straight to the database.
//
// Handlers by topic: RecordTab.cpp attaches the form; RecordForm.cpp builds it and holds
// the one-click commands, adding and deleting members and the colours of the coded
// fields; RecordPickers.cpp the value pickers and the competition-class list;
// RecordCredentials.cpp the members' web credentials. The bulk corrections and the e-mail
// check (bAggiornaComuneAlias, bAggiornaGradoScolastico, bVerificaMail and their "Tutti"
// boxes and progress labels) have their handlers in RecordCorrections.cpp, the tax-code
// commands (bCalcolaCF, bCalcolaCFinverso, cBoxDisclaimer) in RecordTaxCode.cpp: this file
// only builds their controls.
class RecordTab : public TabPage
{
    Q_OBJECT
public:
    explicit RecordTab(QWidget *parent = nullptr);
    ~RecordTab() override;

    // ---- top strip
    QFrame *PanelTopSchedaIscritto;
    DBNavigator *NavIscAdm;
    QToolButton *bInsert_ISC;
    QToolButton *bDelete_ISC;
    DBEdit *ID_ISC2;

    // ---- 2.1 Anagrafica
    DBEdit *COGN;
    DBEdit *NOME;
    DBEdit *USN;
    DBEdit *PSW;
    QPushButton *bGeneraCredenziali;
    QPushButton *bCancellaCredenziali;
    DBEdit *NUMISC;
    DBEdit *NAS;
    QPushButton *bNascondi;
    QPushButton *bMostra;
    DBEdit *CF;
    // Beside CF: whether the stored code agrees with the member's record (RecordTaxCodeCheck.cpp).
    RecordTaxCodeCheck *LabelControlloCF;
    DBEdit *SESSO;
    QPushButton *bSexM;
    QPushButton *bSexF;
    DBEdit *NDATA;
    DBEdit *NCOM;
    DBEdit *NPROV;
    QPushButton *bCalcolaCF;
    QCheckBox *cBoxDisclaimer;
    QPushButton *bCalcolaCFinverso;

    // ---- 2.2 Contatti
    DBEdit *TEL;
    DBEdit *CELL;
    DBEdit *EMAIL;
    QToolButton *bVerificaMail;
    DBEdit *ISCDATA;
    DBEdit *MODDATA;
    DBEdit *MODDATA2;
    DBEdit *PROV;

    // ---- 2.3 Residenza
    DBEdit *IND;
    DBEdit *CAP;
    DBEdit *RCOM;
    DBEdit *RPROV;

    // ---- 2.4 Istituto di appartenenza e altri dati
    DBEdit *UFF;
    DBEdit *SEDECOMUNE;
    SplitButton *bCaricaComune;
    DBEdit *SEDE;
    QPushButton *bAggiornaComuneAlias;
    QCheckBox *cboxTuttiUfficio;
    QLabel *LabelAggUfficio;
    QLabel *LabelAggUfficioTrovati;
    DBEdit *QUALIFICA;
    DBEdit *GRADO;
    SplitButton *bMenuGrado;
    QToolButton *bAggiornaGradoScolastico;
    QCheckBox *cboxTuttiCodiceStato;
    QLabel *LabelAggRuolo;
    QLabel *LabelAggRuoloTrovati;
    DBEdit *SETTORE;
    DBEdit *RUOLO;
    DBEdit *ENTE;
    SplitButton *bMenuRuolo;
    DBEdit *STATO;
    SplitButton *bMenuStatoIscrizione;
    DBEdit *PAGANTE;
    QPushButton *bPaganteSI;
    QPushButton *bPaganteNO;
    QToolButton *bPaganteNull;
    DBEdit *CODMAT;
    DBEdit *DENSIDI;
    ClassListBox *cbClasseConcorsoSIDI;
    DBEdit *MAT;

    // ---- 2.5 Note
    DBMemo *NOTE;

    // ---- handlers
    void Tab2Show();
    void bInsert_ISCClick();
    void bDelete_ISCClick();
    void bSexMClick();
    void bSexFClick();
    void bPaganteSIClick();
    void bPaganteNOClick();
    void bPaganteNullClick();
    void bNascondiClick();
    void bMostraClick();
    // The colours of SESSO, STATO and PAGANTE from the text the box now shows.
    static void STATOChange(QLineEdit *box);

    void bMenuStatoIscrizioneClick();
    void OnClickStatoIscrizioneHandler(const ValuePicker::Choice &choice);
    void bMenuRuoloClick();
    void OnClickRuoloHandler(const ValuePicker::Choice &choice);
    void bMenuGradoClick();
    void OnClickGradoHandler(const ValuePicker::Choice &choice);
    void bCaricaComuneClick();
    void OnClickComuneHandler(const ValuePicker::Choice &choice);
    void cbClasseConcorsoSIDIDropDown();
    void cbClasseConcorsoSIDICloseUp();
    void cbClasseConcorsoSIDISelect(int index);

    void bGeneraCredenzialiClick();
    void bCancellaCredenzialiClick();

    // Corrections from the office and qualification texts, and the e-mail check
    // (RecordCorrections.cpp). The "Tutti" variants walk every shown member with the
    // window locked.
    void bAggiornaComuneAliasClick();
    void AggiornaComuneAliasTutti();
    void bAggiornaGradoScolasticoClick();
    void AggiornaGradoScolasticoTutti();
    void bVerificaMailClick();
    bool isCorrectionRunning() const { return m_correctionRunning; }

    // The tax-code commands (RecordTaxCode.cpp).
    void bCalcolaCFClick();
    void bCalcolaCFinversoClick();

    // The menus the last clicks of the picker buttons built.
    QMenu *stateMenu() const { return m_statePicker->menu(); }
    QMenu *roleMenu() const { return m_rolePicker->menu(); }
    QMenu *gradeMenu() const { return m_gradePicker->menu(); }
    QMenu *townMenu() const { return m_townPicker->menu(); }

    // Where the credentials' random numbers come from: a number n with 0 <= n < bound.
    // NumeroCasuale unless a test puts a fixed sequence in its place.
    using NumberSource = std::function<quint32(quint32 bound)>;
    void setNumberSource(NumberSource source);

    // The width the class description box has while the class list is closed.
    static constexpr int kDensidiWidth = 607;
    static constexpr int kClassListWidth = 70;

protected:
    void attached() override;
    void shown() override { Tab2Show(); }

private:
    QFrame *buildTopStrip();
    QWidget *buildForm();
    QWidget *buildAnagrafica(QWidget *parent);
    QWidget *buildContatti(QWidget *parent);
    QWidget *buildResidenza(QWidget *parent);
    QWidget *buildIstituto(QWidget *parent);
    void bindBoxes();
    // A member added on the form was saved: the count of the filter bar includes it, and it
    // stays the current member.
    void memberAdded();

    // A one-click command: the field written into the current member, saved at once.
    void setMemberField(const char *field, const QVariant &value);
    bool hasMember() const;
    // "COGN NOME", or "iscritto selezionato" when either is missing.
    QString memberDescription() const;

    std::unique_ptr<ValuePicker> m_statePicker;
    std::unique_ptr<ValuePicker> m_rolePicker;
    std::unique_ptr<ValuePicker> m_gradePicker;
    std::unique_ptr<ValuePicker> m_townPicker;
    // The SIDI code of each entry of the class list after "CANCELLA", in list order.
    QStringList m_classCodes;
    // The widths of the class list and of the description box (least, most) while the list
    // is closed, as the window's zoom left them.
    struct ClosedWidths
    {
        int list = 0;
        int descriptionMin = 0;
        int descriptionMax = 0;
    };
    std::optional<ClosedWidths> m_closedWidths;
    // A member added with bInsert_ISC is being typed: once saved, the count follows.
    bool m_adding = false;
    NumberSource m_numbers;

    class CorrectionLock;
    // What an all-members run shows: the labels repainted at once, the member count first.
    CorrectionProgress correctionProgress(QLabel *read, QLabel *updated);
    bool m_correctionRunning = false;
};
