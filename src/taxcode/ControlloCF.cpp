/*
 * Checks a tax code against a person's record. It tests the shape first (length, letter and digit
 * positions with omocodia letters allowed where digits go, and the month letter), then whether the
 * birth date can exist, then the check letter and agreement with the recorded birth date, sex and
 * municipality. Mancante and Forma end the check at once; the other problems are collected as
 * flags in EsitoControlloCF, and descrizione joins them into one Italian sentence.
 */
#include "taxcode/ControlloCF.h"

#include "taxcode/CodFiscImp.h"

namespace CodFiscImp {

namespace {

const QString kMonthLetters = QStringLiteral("ABCDEHLMPRST");
// The letter at index k stands for digit k, so 'L' is 0 and 'M' is 1.
const QString kOmocodia = QStringLiteral("LMNPQRSTUV");
// 0-based positions of the seven digits: year, day, and the three digits of the place.
const int kDigitPositions[] = {6, 7, 9, 10, 12, 13, 14};

bool isDigitPosition(int i)
{
    for (int p : kDigitPositions) {
        if (p == i)
            return true;
    }
    return false;
}

bool isUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool wellFormed(const QString &code)
{
    if (code.size() != 16)
        return false;
    for (int i = 0; i < 16; ++i) {
        const QChar c = code.at(i);
        if (isDigitPosition(i)) {
            // A digit position accepts either a real digit or an omocodia letter.
            if (!isDigit(c) && !kOmocodia.contains(c))
                return false;
        } else if (!isUpper(c)) {
            return false;
        }
    }
    return kMonthLetters.contains(code.at(8));
}

// Both centuries are tried: the code does not say which one, and 29 February is a date
// only in some years of each.
bool possibleDate(int yearDigits, int month, int day)
{
    // Example: year digits 00 with 29 February fail for 1900 but hold for 2000, so the date is
    // accepted.
    return QDate(1900 + yearDigits, month, day).isValid() || QDate(2000 + yearDigits, month, day).isValid();
}

} // namespace

QString SenzaOmocodia(const QString &code)
{
    QString plain = code;
    for (int p : kDigitPositions) {
        if (p >= plain.size())
            break;
        // Characters that are not omocodia letters are left as they are.
        const int digit = kOmocodia.indexOf(plain.at(p));
        if (digit >= 0)
            plain[p] = QLatin1Char(char('0' + digit));
    }
    return plain;
}

EsitoControlloCF ControllaCF(const QString &code, const DatiAnagrafici &record)
{
    EsitoControlloCF result;
    if (code.isEmpty()) {
        result.problemi = Mancante;
        return result;
    }
    if (!wellFormed(code)) {
        result.problemi = Forma;
        return result;
    }
    const QString plain = SenzaOmocodia(code);
    // Year, day and place are read from the substituted code, so year characters "M4" read as 14.
    const int yearDigits = plain.mid(6, 2).toInt();
    const int month = kMonthLetters.indexOf(plain.at(8)) + 1;
    int day = plain.mid(9, 2).toInt();
    const bool female = day > 40;
    if (female)
        day -= 40;
    if (!possibleDate(yearDigits, month, day)) {
        result.problemi = Forma;
        return result;
    }

    // The check letter is computed on the code as written, omocodia letters included.
    const QChar check = CarattereControllo(code.left(15));
    if (check != code.at(15)) {
        result.problemi |= Controllo;
        result.controlloAtteso = check;
    }
    const QDate &birth = record.nascita;
    // This is skipped when the record has no valid date. Only the last two digits of the year are
    // compared, so 1975 matches 75 whatever the century.
    if (birth.isValid() && (birth.year() % 100 != yearDigits || birth.month() != month || birth.day() != day))
        result.problemi |= DataNascita;
    // A sex other than exactly "M" or "F" in the record is never reported as a mismatch.
    if ((record.sesso == QLatin1String("M") && female) || (record.sesso == QLatin1String("F") && !female))
        result.problemi |= Sesso;
    // An empty list skips this check; a match with any listed code is enough.
    if (!record.codiciComune.isEmpty() && !record.codiciComune.contains(plain.mid(11, 4)))
        result.problemi |= Comune;
    return result;
}

QString EsitoControlloCF::descrizione() const
{
    // Mancante and Forma are always set alone, so their text is the whole description.
    if (ha(Mancante))
        return QStringLiteral("Codice fiscale assente");
    if (ha(Forma))
        return QStringLiteral("Codice fiscale non valido: non ha la forma di un codice fiscale");
    QStringList parts;
    if (ha(Controllo))
        parts << QStringLiteral("carattere di controllo errato (dovrebbe essere %1)").arg(controlloAtteso);
    QStringList fields;
    if (ha(DataNascita))
        fields << QStringLiteral("data di nascita");
    if (ha(Sesso))
        fields << QStringLiteral("sesso");
    if (ha(Comune))
        fields << QStringLiteral("comune di nascita");
    if (!fields.isEmpty())
        parts << QStringLiteral("non corrisponde alla scheda: ") + fields.join(QStringLiteral(", "));
    if (parts.isEmpty())
        return QString();
    QString text = parts.join(QStringLiteral("; "));
    // Example: Controllo together with Sesso gives "Carattere di controllo errato (dovrebbe essere
    // X); non corrisponde alla scheda: sesso".
    text[0] = text.at(0).toUpper();
    return text;
}

} // namespace CodFiscImp
