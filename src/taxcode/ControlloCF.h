#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

// Checks a stored tax code against the member it belongs to: is it a code at all, is its
// check letter right, and do its birth date, sex and place of birth say what the member's
// record says. Unlike VerificaFormaCF this accepts the codes the Revenue Agency gives to
// people who would otherwise share one (omocodia): any of the seven digit positions may
// hold the letter that stands for its digit (L M N P Q R S T U V for 0-9), and the check
// letter is then computed over the letters as they stand.
namespace CodFiscImp {

enum Discordanza : unsigned {
    Nessuna = 0,
    Mancante = 1 << 0,    // no code stored
    Forma = 1 << 1,       // not 16 characters of the right kinds, or an impossible date
    Controllo = 1 << 2,   // check letter wrong
    DataNascita = 1 << 3, // birth date differs from NDATA
    Sesso = 1 << 4,       // sex differs from SESSO
    Comune = 1 << 5,      // place of birth differs from NCOM
};

struct EsitoControlloCF
{
    unsigned problemi = Nessuna;
    QChar controlloAtteso; // the right check letter, when Controllo is set

    bool valido() const { return problemi == Nessuna; }
    bool ha(Discordanza d) const { return (problemi & d) != 0; }
    // What is wrong, in the operator's words; empty for a sound code.
    QString descrizione() const;
};

// What the record says about the member; an invalid date, an empty sex or an empty list
// leaves that part unchecked (the record does not say, so nothing can disagree).
struct DatiAnagrafici
{
    QDate nascita;           // NDATA
    QString sesso;           // SESSO, "M" or "F"
    QStringList codiciComune; // CODCOM of every directory row named like NCOM
};

EsitoControlloCF ControllaCF(const QString &code, const DatiAnagrafici &record);

// The code with the omocodia letters of the digit positions turned back into digits;
// other characters are left as they are.
QString SenzaOmocodia(const QString &code);

} // namespace CodFiscImp
