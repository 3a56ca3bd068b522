#pragma once

#include "taxcode/CodFiscImp.h"

#include <QDate>
#include <QString>

class Tdm;

// The tax-code commands of the member form and the two routines that write what they
// compute into the current member of dm.ISC, against the municipality directory dm.COMUNI.
class MemberTaxCode
{
public:
    // What the form's boxes show: the computation takes them as typed, not as stored.
    struct FormData
    {
        QString sesso;
        QString ncom;
        QString nome;
        QString cogn;
        QDate ndata; // invalid: no birth date set
    };

    explicit MemberTaxCode(Tdm &dm);

    // "Calcola CF": checks the mandatory data, finds the municipality of birth by its trimmed
    // name, stores CF and NPROV and checks the stored code's length. Messages as the operator
    // sees them; a refusal ends with a silent abort, a municipality not found just returns.
    // `quiet`: no closing note on the computed code.
    void CalcolaCF(const FormData &form, bool quiet);
    // "CF inverso": opens the directory, then DecodificaCF.
    void CFInverso(const QDate &today = QDate::currentDate());

    // Stores the code computed from `in` and the province of the current COMUNI row in the
    // current member (CF, NPROV) and saves it in a transaction of its own. Leaves the birth
    // municipality, date and sex alone.
    void CalcolaCodiceFiscale(const CodFiscImp::DatiCodice &in);
    // Writes birth date, sex, municipality and province of the current member from its stored
    // code and saves it. A code without the shape of a tax code is asked about (No: silent
    // abort, Yes: nothing written). The save runs also when the decoding fails, before the
    // error goes on.
    void DecodificaCF(const QDate &today = QDate::currentDate());

private:
    void writeDecoded(const QString &code, const QDate &today);

    Tdm &m_dm;
};
