#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// The rules that turn the cells of a national-registry export into member values.
// A rule that finds no value returns a null text or an invalid date.
class NationalRules
{
public:
    // Grid columns of the national layout.
    enum Column {
        Tipologia = 0, CodiceFiscale = 1, Cognome = 2, Nome = 3, DataNascita = 4, Settore = 5, Prov = 6,
        DataIscrizione = 7, NumIscrizione = 8, Ufficio = 9, Materia = 10, RuoloQualifica = 11, EntePagante = 12,
        Pagante = 13, ComuneRes = 14, ProvRes = 15, Indirizzo = 16, Civico = 17, Cap = 18, Telefono = 19,
        Cellulare = 20, Email = 21
    };

    // A trimmed text of exactly 10 characters, year first ("1970-12-25"): that date.
    // Any other length: no date. Throws ConversionError for 10 characters that make no date.
    static QDate date(QStringView cell);
    // "DOC..." gives "TI"; "TEMP..." or "SUPP..." gives "TD"; letter case counts.
    static QString role(QStringView qualification);
    // Exactly "Sì" gives "SI", exactly "No" gives "NO", after trimming.
    static QString paying(QStringView cell);
    // The school order a qualification names; null when it names none.
    static QString grade(QStringView qualification);
    // "F" when the day of birth in characters 10 and 11 exceeds 40, otherwise "M".
    // Throws ConversionError when they are not a number.
    static QString sex(QStringView taxCode);
    // 16 letters or digits, or 11 digits (a company's code).
    static bool isTaxCodeForm(QStringView code);

    // At most the first n characters, then trimmed.
    static QString firstTrimmed(QStringView cell, int n);
    // Street and house number in one text, as the address column holds them.
    static QString address(QStringView street, QStringView number);
};
