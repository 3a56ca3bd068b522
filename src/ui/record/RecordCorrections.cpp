/*
 * Runs the record tab's member corrections and checks an e-mail address. When the matching "Tutti"
 * box is ticked, the all-members routine runs under a CorrectionLock and reports to two labels.
 * Otherwise the single-member routine runs with no lock and no progress reporting. The progress
 * callbacks pump the event loop, and the lock keeps those pumped events from reaching this tab's
 * controls or the host's commands until the run ends.
 */
#include "ui/record/RecordTab.h"

#include "app/Dialogs.h"
#include "data/Tdm.h"
#include "record/MemberCorrections.h"
#include "ui/db/DBEdit.h"
#include "ui/main/TabHost.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

// The operator watches these labels while the run goes: each new value is painted at once.
void showNow(QLabel *label, const QString &text)
{
    label->setText(text);
    // repaint() paints at once instead of scheduling a paint, so the value is on screen before the
    // next record is processed.
    label->repaint();
}

} // namespace

// While an all-members run turns the window's events, nothing else may move the member view
// or write to it: the window's commands and this page's controls wait for the end of the run.
// Only the progress labels keep going.
class RecordTab::CorrectionLock
{
public:
    explicit CorrectionLock(RecordTab &tab) : m_tab(tab)
    {
        // Only controls of these kinds that are enabled at this moment are recorded, so a control
        // that was already disabled stays disabled after the run.
        for (QWidget *w : tab.findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                || qobject_cast<QAbstractSpinBox *>(w);
            if (control && w->isEnabled())
                m_disabled.append(w);
        }
        for (QWidget *w : m_disabled)
            w->setEnabled(false);
        // The flags are set after the controls are disabled, and the destructor clears them in the
        // reverse order.
        m_tab.m_correctionRunning = true;
        m_tab.host().setCorrectionRunning(true);
    }
    // Runs on every exit from the scope that holds the lock, including an exception thrown by the
    // correction.
    ~CorrectionLock()
    {
        m_tab.host().setCorrectionRunning(false);
        m_tab.m_correctionRunning = false;
        // A QPointer turns null if its widget was deleted during the run, so such entries are
        // skipped.
        for (const QPointer<QWidget> &w : m_disabled) {
            if (w)
                w->setEnabled(true);
        }
    }
    // Not copyable, because a copy would re-enable the widgets and clear both flags a second time.
    CorrectionLock(const CorrectionLock &) = delete;
    CorrectionLock &operator=(const CorrectionLock &) = delete;

private:
    RecordTab &m_tab;
    QList<QPointer<QWidget>> m_disabled;
};

CorrectionProgress RecordTab::correctionProgress(QLabel *read, QLabel *updated)
{
    CorrectionProgress progress;
    progress.recount = [this] { host().ContaIscritti(); };
    // processEvents() runs first so the window stays responsive between records. Example: n 12 and
    // total 340 show "12 di 340".
    progress.read = [read](int n, int total) {
        QCoreApplication::processEvents();
        showNow(read, QStringLiteral("%1 di %2").arg(n).arg(total));
    };
    progress.updated = [updated](int n) {
        QCoreApplication::processEvents();
        showNow(updated, QString::number(n));
    };
    return progress;
}

void RecordTab::bAggiornaComuneAliasClick()
{
    // Both labels go back to "0" on every press, even for the single-member routine, which never
    // updates them.
    LabelAggUfficio->setText(QStringLiteral("0"));
    LabelAggUfficioTrovati->setText(QStringLiteral("0"));
    if (cboxTuttiUfficio->isChecked()) {
        AggiornaComuneAliasTutti();
        return;
    }
    MemberCorrections(data()).AggiornaComuneAlias();
}

void RecordTab::AggiornaComuneAliasTutti()
{
    // The lock spans the whole run and is released when the function returns or throws.
    CorrectionLock lock(*this);
    MemberCorrections(data(), correctionProgress(LabelAggUfficio, LabelAggUfficioTrovati)).AggiornaComuneAliasTutti();
}

void RecordTab::bAggiornaGradoScolasticoClick()
{
    LabelAggRuolo->setText(QStringLiteral("0"));
    LabelAggRuoloTrovati->setText(QStringLiteral("0"));
    if (cboxTuttiCodiceStato->isChecked()) {
        AggiornaGradoScolasticoTutti();
        return;
    }
    MemberCorrections(data()).AggiornaGradoScolastico();
}

void RecordTab::AggiornaGradoScolasticoTutti()
{
    CorrectionLock lock(*this);
    MemberCorrections(data(), correctionProgress(LabelAggRuolo, LabelAggRuoloTrovati)).AggiornaGradoScolasticoTutti();
}

void RecordTab::bVerificaMailClick()
{
    // Only the message text depends on the result of IsValidEmail(); the box itself is not
    // changed.
    Dialogs::current().showMessage(MemberCorrections::IsValidEmail(EMAIL->text())
                                       ? QStringLiteral("L'indirizzo e-mail è formalmente corretto.")
                                       : QStringLiteral("L'indirizzo e-mail non è corretto."));
}
