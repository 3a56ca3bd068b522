#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Italian tax code (codice fiscale) of a natural person: building it from the
// personal data and reading the birth data back out of it.
//
// Only the plain ASCII letters take part in the surname and given-name parts;
// accented letters, blanks, apostrophes and hyphens are skipped, but they
// still count towards the length of the text, which decides how short names
// are padded.
namespace CodFiscImp {

enum TipoChar { Consonante = 1, Vocale = 2, Altro = 3 };

// Consonante, Vocale or Altro (returned as int, the way callers compare it).
int TipoCarattere(QChar c);

// Up to `count` letters of `text`: its consonants in order first, then, if
// they are not enough, its vowels in order. Letters keep their case.
QString EstraiLettere(const QString &text, int count);

// Positions 1-3 of the code.
QString ParteCognome(const QString &surname);

// Positions 4-6 of the code.
QString ParteNome(const QString &givenName);

// Positions 7-11: two year digits, month letter, day (plus 40 for women).
// yearText is the four-digit year as typed ("1975").
QString CodiceData(const QString &yearText, int month, int day, bool male);

// Check letter (position 16) of the first 15 characters of a code.
QChar CarattereControllo(const QString &first15);

struct DatiCodice
{
    QString surname;
    QString givenName;
    QString yearText;
    int month = 0;
    int day = 0;
    bool male = true;
};

struct RisultatoCodice
{
    QString code;
    QString province;
};

// codcom/prov: CODCOM and PROV of the municipality row of birth, passed in by the caller.
RisultatoCodice CalcolaCodice(const DatiCodice &in, const QString &codcom, const QString &prov);

// True when text has the letter/non-letter layout of a tax code: upper-case
// A-Z in the letter positions and no letter at all in the numeric ones.
// The check letter is not verified.
bool VerificaFormaCF(const QString &text);

struct CodiceDecodificato
{
    QDate birthDate;          // invalid when the date is impossible or the month letter is not in the table
    QString sex;              // "M" or "F"
    int day = 0;              // day of birth (women already minus 40)
    QString municipalityCode; // positions 12-15
};

// Requires a code that passes VerificaFormaCF. `today` fixes the century:
// two year digits that would put the birth after this year mean the 1900s.
// Non-numeric day or year digits (e.g. "4-") throw ConversionError; year characters
// that read as a number without being two digits ("-1", " 5") give no date.
CodiceDecodificato DecodificaCodice(const QString &code, const QDate &today = QDate::currentDate());

} // namespace CodFiscImp
