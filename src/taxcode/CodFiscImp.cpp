#include "taxcode/CodFiscImp.h"

#include "app/OrviaError.h"

#include <QList>

namespace CodFiscImp {

namespace {

const QString kMonthLetters = QStringLiteral("ABCDEHLMPRST");

// Values of the odd positions (1st, 3rd, ... 15th) for A..Z; a digit takes the
// value of the letter in the same place of the alphabet (0 as A, 9 as J).
const int kOddValues[26] = {
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21, // A-J
    2, 4, 18, 20, 11, 3, 6, 8, 12, 14, // K-T
    16, 10, 22, 25, 24, 23             // U-Z
};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Only a-z is folded: accented letters stay as they are, exactly like they
// stay out of the name parts.
QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

QString padWithX(QString part)
{
    while (part.size() < 3)
        part.append(QLatin1Char('X'));
    return part;
}

// Two-character surnames and given names: a vowel followed by a consonant is
// swapped so the consonant comes first ("AL" gives "LAX"); anything else is
// kept in order ("RE" gives "REX").
QString twoCharacterPart(const QString &text)
{
    const QChar first = text.at(0);
    const QChar second = text.at(1);
    QString part;
    if (TipoCarattere(first) == Vocale && TipoCarattere(second) == Consonante)
        part = QString(second) + first;
    else
        part = text;
    return part + QLatin1Char('X');
}

int oddValue(QChar c)
{
    if (isAsciiUpper(c))
        return kOddValues[c.unicode() - 'A'];
    if (isAsciiDigit(c))
        return kOddValues[c.unicode() - '0'];
    return 0;
}

int evenValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    return int(c.unicode()) - 'A';
}

int toInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' non è un valore intero valido").arg(text));
    return value;
}

} // namespace

int TipoCarattere(QChar c)
{
    switch (c.unicode()) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return Vocale;
    default:
        break;
    }
    if (isAsciiUpper(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
        return Consonante;
    return Altro;
}

QString EstraiLettere(const QString &text, int count)
{
    QString letters;
    if (count <= 0)
        return letters;
    for (QChar c : text) {
        if (letters.size() >= count)
            return letters;
        if (TipoCarattere(c) == Consonante)
            letters.append(c);
    }
    for (QChar c : text) {
        if (letters.size() >= count)
            return letters;
        if (TipoCarattere(c) == Vocale)
            letters.append(c);
    }
    return letters;
}

QString ParteCognome(const QString &surname)
{
    switch (surname.size()) {
    case 0:
        return QString();
    case 1:
        return surname + QStringLiteral("XX");
    case 2:
        return twoCharacterPart(surname);
    default:
        return padWithX(EstraiLettere(surname, 3));
    }
}

QString ParteNome(const QString &givenName)
{
    switch (givenName.size()) {
    case 0:
        return QString();
    case 1:
        return givenName + QStringLiteral("XX");
    case 2:
        return twoCharacterPart(givenName);
    default:
        break;
    }

    QList<QChar> consonants;
    for (QChar c : givenName) {
        if (TipoCarattere(c) == Consonante)
            consonants.append(c);
    }
    // Given names only: with four or more consonants the second one is
    // left out (GIANFRANCO gives GFR, not GNF).
    if (consonants.size() >= 4)
        return QString(consonants.at(0)) + consonants.at(2) + consonants.at(3);
    return padWithX(EstraiLettere(givenName, 4).left(3));
}

QString CodiceData(const QString &yearText, int month, int day, bool male)
{
    QString part = yearText.mid(2, 2);
    if (month >= 1 && month <= 12)
        part.append(kMonthLetters.at(month - 1));
    if (!male)
        part.append(QString::number(day + 40));
    else if (day < 10)
        part.append(QStringLiteral("0") + QString::number(day));
    else
        part.append(QString::number(day));
    return part;
}

QChar CarattereControllo(const QString &first15)
{
    const QString working = upperAscii(first15.left(15));
    int odd = 0;
    int even = 0;
    for (int i = 0; i < working.size(); ++i) {
        // i is 0-based, so even i is an odd (1st, 3rd, ...) position.
        if (i % 2 == 0)
            odd += oddValue(working.at(i));
        else
            even += evenValue(working.at(i));
    }
    // A stray blank or apostrophe in an even position counts below zero;
    // keep the remainder in 0..25 so the result is still a letter.
    int rest = (odd + even) % 26;
    if (rest < 0)
        rest += 26;
    return QChar('A' + rest);
}

RisultatoCodice CalcolaCodice(const DatiCodice &in, const QString &codcom, const QString &prov)
{
    const QString working = upperAscii(ParteCognome(in.surname) + ParteNome(in.givenName)
                                       + CodiceData(in.yearText, in.month, in.day, in.male)
                                       + codcom);
    RisultatoCodice result;
    result.code = working + CarattereControllo(working);
    result.province = prov;
    return result;
}

bool VerificaFormaCF(const QString &text)
{
    static const QString layout = QStringLiteral("1111110010010001");
    if (text.size() != layout.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const bool letter = isAsciiUpper(text.at(i));
        if (letter != (layout.at(i) == QLatin1Char('1')))
            return false;
    }
    return true;
}

CodiceDecodificato DecodificaCodice(const QString &code, const QDate &today)
{
    CodiceDecodificato result;

    int day = toInteger(code.mid(9, 2));
    if (day > 40) {
        result.sex = QStringLiteral("F");
        day -= 40;
    } else {
        result.sex = QStringLiteral("M");
    }
    result.day = day;
    result.municipalityCode = code.mid(11, 4);

    const QString yearDigits = code.mid(6, 2);
    // Nobody is born in the future: two digits beyond this year are the 1900s.
    const QString century = (2000 + toInteger(yearDigits) > today.year()) ? QStringLiteral("19") : QStringLiteral("20");
    // The century is put before the two characters as they stand: "-1" or " 5" read as
    // numbers would make a plausible year out of a damaged code.
    const QString yearText = century + yearDigits;
    bool yearOk = yearText.size() == 4;
    for (QChar c : yearText)
        yearOk = yearOk && c >= QLatin1Char('0') && c <= QLatin1Char('9');

    const int monthIndex = code.size() > 8 ? kMonthLetters.indexOf(code.at(8)) : -1;
    if (yearOk && monthIndex >= 0) {
        const QDate date(yearText.toInt(), monthIndex + 1, day);
        if (date.isValid())
            result.birthDate = date;
    }
    return result;
}

} // namespace CodFiscImp
