/*
 * Runs the member form's tax-code commands on the current member of dm.ISC, looking municipalities
 * up in dm.COMUNI. CalcolaCF checks the typed form data, looks up the birth municipality and hands
 * the pieces to CalcolaCodiceFiscale, which writes CF and NPROV and commits; the stored code's
 * length is checked afterwards. CFInverso requires an active directory and delegates to
 * DecodificaCF, which checks the stored code's shape and lets writeDecoded fill birth date, sex,
 * municipality and province before committing. Refusals that end a command show their message and
 * then throw SilentAbort.
 */
#include "record/MemberTaxCode.h"

#include "app/Dialogs.h"
#include "app/SilentAbort.h"
#include "data/MunicipalityDirectory.h"
#include "data/Tdm.h"

namespace {

const QString kCf = QStringLiteral("CF");
const QString kNprov = QStringLiteral("NPROV");
const QString kNcom = QStringLiteral("NCOM");

} // namespace

MemberTaxCode::MemberTaxCode(Tdm &dm) : m_dm(dm)
{
}

void MemberTaxCode::CalcolaCF(const FormData &form, bool quiet)
{
    // Sex must be exactly "M" or "F", so any other text, lowercase included, counts as incomplete,
    // as does an invalid QDate.
    const bool complete = (form.sesso == QLatin1String("M") || form.sesso == QLatin1String("F")) && !form.ncom.isEmpty()
        && !form.nome.isEmpty() && !form.cogn.isEmpty() && form.ndata.isValid();
    if (!complete) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica dati obbligatori"),
                      QStringLiteral("Compila tutti i dati obbligatori:") + kMsgBreak
                          + QStringLiteral("cognome, nome, sesso, data e comune di nascita."));
        throw SilentAbort{};
    }
    CodFiscImp::DatiCodice in;
    in.surname = form.cogn;
    in.givenName = form.nome;
    in.yearText = QString::number(form.ndata.year());
    in.month = form.ndata.month();
    in.day = form.ndata.day();
    in.male = form.sesso == QLatin1String("M");

    // CalcolaCodiceFiscale reads CODCOM and PROV from COMUNI's current row, so the directory must
    // be open and the lookup must succeed before it runs.
    m_dm.ApriComuni();
    if (!MunicipalityDirectory::locateName(m_dm, form.ncom)) {
        Dialogs::warn(QStringLiteral("Orvia Nova: verifica del comune di nascita"),
                      QStringLiteral("Nessuna corrispondenza con il comune di nascita.") + kMsgBreak
                          + QStringLiteral("Controlla che il comune di nascita inserito sia esatto."));
        // Unlike the other refusals this returns normally, without throwing, so the caller carries
        // on as after a finished command.
        return;
    }
    CalcolaCodiceFiscale(in);
    // This reads CF back from ISC after the commit rather than using the computed result, so what
    // is judged is the stored value; any length but 16 is an error.
    if (m_dm.ISC.text(kCf).size() != 16) {
        Dialogs::fail(QStringLiteral("Orvia Nova: verifica del codice fiscale"),
                      QStringLiteral("Errore nel calcolo del codice fiscale,") + kMsgBreak
                          + QStringLiteral("Controlla i dati obbligatori inseriti."));
        throw SilentAbort{};
    }
    // quiet suppresses only this closing note; the warnings and errors above are shown either way.
    if (!quiet)
        Dialogs::inform(QStringLiteral("Orvia Nova: calcolo del codice fiscale"),
                        QStringLiteral("N.B. Il C.F. calcolato è corretto dal punto di vista formale.") + kMsgBreak
                            + QStringLiteral("Potrebbe però non corrispondere a quello fornito dall'Agenzia delle Entrate "
                                             "che lo modifica arbitrariamente nei casi di omocodia."));
}

void MemberTaxCode::CFInverso(const QDate &today)
{
    m_dm.ApriComuni();
    // The check comes after the open attempt, so a directory that could not be opened ends the
    // command with a message and SilentAbort.
    if (!m_dm.COMUNI.isActive()) {
        Dialogs::current().showMessage(QStringLiteral("Il database con i codici dei comuni non è disponibile."));
        throw SilentAbort{};
    }
    DecodificaCF(today);
}

void MemberTaxCode::CalcolaCodiceFiscale(const CodFiscImp::DatiCodice &in)
{
    Dataset &comuni = m_dm.COMUNI;
    const QVariant province = comuni.value(QStringLiteral("PROV"));
    const CodFiscImp::RisultatoCodice result
        = CodFiscImp::CalcolaCodice(in, comuni.value(QStringLiteral("CODCOM")).toString(), province.toString());
    Dataset &isc = m_dm.ISC;
    isc.edit();
    isc.setValue(kNprov, province);
    isc.setValue(kCf, result.code);
    m_dm.CommitISC();
}

void MemberTaxCode::DecodificaCF(const QDate &today)
{
    Dataset &isc = m_dm.ISC;
    const QString code = isc.value(kCf).toString();
    const QString surname = isc.value(QStringLiteral("COGN")).toString();
    const QString name = isc.value(QStringLiteral("NOME")).toString();
    // Both names are needed for the description: COGN "X" and NOME "Y" give "di X Y", and if
    // either is empty the message names no one.
    const QString description
        = (!surname.isEmpty() && !name.isEmpty()) ? QStringLiteral("di ") + surname + QLatin1Char(' ') + name : QString();
    if (!CodFiscImp::VerificaFormaCF(code)) {
        if (Dialogs::ask(QStringLiteral("Orvia Nova: richiesta di conferma"),
                         QStringLiteral("Il codice fiscale * ") + code + QStringLiteral(" * ") + description
                             + QStringLiteral(" non è valido. ") + kMsgBreak + QStringLiteral("Vuoi continuare?"))
            != Dialogs::Answer::Yes)
            throw SilentAbort{};
        // Answering Yes returns without writing or committing anything.
        return;
    }
    // If writeDecoded throws, a commit is still attempted; a failure of that commit is swallowed,
    // so the exception rethrown is the one from decoding.
    try {
        writeDecoded(code, today);
    } catch (...) {
        // Whatever was written before the failure is kept; the failure is what the operator
        // hears about, not a failure of this save.
        try {
            m_dm.CommitISC();
        } catch (...) {
        }
        throw;
    }
    // This also runs when writeDecoded returned early on an invalid date, committing with no field
    // edited.
    m_dm.CommitISC();
}

void MemberTaxCode::writeDecoded(const QString &code, const QDate &today)
{
    const CodFiscImp::CodiceDecodificato decoded = CodFiscImp::DecodificaCodice(code, today);
    // An invalid birth date from the decoder means no field is written at all.
    if (!decoded.birthDate.isValid())
        return;
    Dataset &isc = m_dm.ISC;
    isc.edit();
    isc.setValue(QStringLiteral("NDATA"), decoded.birthDate);
    isc.setValue(QStringLiteral("SESSO"), decoded.sex);
    // Birth date and sex are kept even when the municipality code is not found; NCOM and NPROV
    // then stay as they were.
    if (MunicipalityDirectory::locateCode(m_dm, decoded.municipalityCode)) {
        const QVariant municipality = m_dm.COMUNI.value(QStringLiteral("COMUNE"));
        const QVariant province = m_dm.COMUNI.value(QStringLiteral("PROV"));
        // Null directory values never overwrite what the member already holds.
        if (!municipality.isNull())
            isc.setValue(kNcom, municipality);
        if (!province.isNull())
            isc.setValue(kNprov, province);
    }
}
