/*
 * Data-driven QtTest cases for the personal-code library: character classes, letter extraction,
 * surname and given-name parts, the date-and-sex part, assembly of the full 16-character code with
 * its check letter, form checking, and decoding back to birth date, sex, day and municipality.
 * Each pair of slots follows the QTest pattern: the `_data` slot declares columns and adds named
 * rows, and the matching slot fetches one row at a time and compares a single call's result.
 * `QTEST_APPLESS_MAIN` runs it without an application object, so none of it needs a GUI.
 */
#include "taxcode/CodFiscImp.h"

#include "app/OrviaError.h"

#include <QtTest>

using namespace CodFiscImp;

class TestCodFiscImp : public QObject
{
    Q_OBJECT

private slots:
    void tipoCarattere_data();
    void tipoCarattere();
    void estraiLettere_data();
    void estraiLettere();
    void parteCognome_data();
    void parteCognome();
    void parteNome_data();
    void parteNome();
    void codiceData_data();
    void codiceData();
    void calcolaCodice_data();
    void calcolaCodice();
    void carattereControllo_data();
    void carattereControllo();
    void verificaFormaCF_data();
    void verificaFormaCF();
    void decodificaCodice_data();
    void decodificaCodice();
    void decodificaNonNumerico_data();
    void decodificaNonNumerico();
};

// Only unaccented ASCII letters of either case are vowels or consonants; Y, W, K, J and X count as
// consonants, while blanks, punctuation, digits and accented vowels are all `Altro`.
void TestCodFiscImp::tipoCarattere_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("expected");

    QTest::newRow("A") << QChar(u'A') << int(Vocale);
    QTest::newRow("u") << QChar(u'u') << int(Vocale);
    QTest::newRow("B") << QChar(u'B') << int(Consonante);
    QTest::newRow("z") << QChar(u'z') << int(Consonante);
    QTest::newRow("Y") << QChar(u'Y') << int(Consonante);
    QTest::newRow("w") << QChar(u'w') << int(Consonante);
    QTest::newRow("K") << QChar(u'K') << int(Consonante);
    QTest::newRow("j") << QChar(u'j') << int(Consonante);
    QTest::newRow("X") << QChar(u'X') << int(Consonante);
    QTest::newRow("blank") << QChar(u' ') << int(Altro);
    QTest::newRow("apostrophe") << QChar(u'\'') << int(Altro);
    QTest::newRow("hyphen") << QChar(u'-') << int(Altro);
    QTest::newRow("digit") << QChar(u'7') << int(Altro);
    // '@' and '{' sit just outside the letter ranges, on either side, and must not be taken as
    // letters.
    QTest::newRow("char before A") << QChar(u'@') << int(Altro);
    QTest::newRow("char after z") << QChar(u'{') << int(Altro);
    QTest::newRow("A grave") << QChar(u'À') << int(Altro);
    QTest::newRow("E grave") << QChar(u'È') << int(Altro);
    QTest::newRow("E acute") << QChar(u'É') << int(Altro);
    QTest::newRow("I grave") << QChar(u'Ì') << int(Altro);
    QTest::newRow("O grave") << QChar(u'Ò') << int(Altro);
    QTest::newRow("U grave") << QChar(u'Ù') << int(Altro);
    QTest::newRow("e grave") << QChar(u'è') << int(Altro);
}

void TestCodFiscImp::tipoCarattere()
{
    QFETCH(QChar, c);
    QFETCH(int, expected);
    // The enum result is compared as int, matching the column type.
    QCOMPARE(TipoCarattere(c), expected);
}

// `EstraiLettere` takes consonants in text order, then vowels in text order, until `count`
// letters, keeping case and skipping non-letters. Example: "MARIO" with 4 gives consonants M, R,
// then vowels A, I: "MRAI".
void TestCodFiscImp::estraiLettere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("consonants only") << "ROSSI" << 3 << "RSS";
    QTest::newRow("case kept") << "Rossi" << 3 << "Rss";
    QTest::newRow("vowels after consonants") << "EVA" << 4 << "VEA";
    QTest::newRow("vowels in text order") << "MARIO" << 4 << "MRAI";
    QTest::newRow("no consonants") << "AIA" << 3 << "AIA";
    QTest::newRow("fewer letters than asked") << "OI" << 3 << "OI";
    QTest::newRow("stops at count") << "GIANFRANCO" << 2 << "GN";
    QTest::newRow("skips apostrophe") << "D'ANGELO" << 3 << "DNG";
    QTest::newRow("skips accented") << "MOSÈ" << 4 << "MSO";
    // Blank and hyphen are skipped: consonant B comes first, then vowel A.
    QTest::newRow("skips blank and hyphen") << "A -B" << 2 << "BA";
    QTest::newRow("zero count") << "ROSSI" << 0 << "";
    QTest::newRow("empty text") << "" << 3 << "";
}

void TestCodFiscImp::estraiLettere()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(EstraiLettere(text, count), expected);
}

// `ParteCognome` gives three characters: consonants first, then vowels, padded with X; an empty
// surname stays empty. Example: "ORO" has one consonant R, then vowels O, O: "ROO".
void TestCodFiscImp::parteCognome_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ROSSI") << "ROSSI" << "RSS";
    QTest::newRow("GIORDANO") << "GIORDANO" << "GRD";
    QTest::newRow("RIVA") << "RIVA" << "RVI";
    QTest::newRow("one consonant") << "ORO" << "ROO";
    QTest::newRow("no consonants") << "AIA" << "AIA";
    QTest::newRow("D'ANGELO") << "D'ANGELO" << "DNG";
    // The short-input rows below pin exact outputs case by case, including the apostrophe kept in
    // "O'" and dropped in "ÒA'".
    QTest::newRow("blank counts towards length") << "LI " << "LIX";
    QTest::newRow("only accented letter") << "ÒA'" << "AXX";
    QTest::newRow("RE") << "RE" << "REX";
    QTest::newRow("AL swapped") << "AL" << "LAX";
    QTest::newRow("two vowels kept") << "IA" << "IAX";
    QTest::newRow("vowel then non-letter kept") << "O'" << "O'X";
    QTest::newRow("O") << "O" << "OXX";
    QTest::newRow("empty") << "" << "";
}

void TestCodFiscImp::parteCognome()
{
    QFETCH(QString, surname);
    QFETCH(QString, expected);
    QCOMPARE(ParteCognome(surname), expected);
}

// Given names with four or more consonants take the first, third and fourth. Example: "GIANFRANCO"
// has consonants G, N, F, R, N, C, so "GFR"; "ALESSANDRO" has L, S, S, N, D, R, so "LSN".
void TestCodFiscImp::parteNome_data()
{
    QTest::addColumn<QString>("givenName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("MARIO") << "MARIO" << "MRA";
    QTest::newRow("GIANFRANCO") << "GIANFRANCO" << "GFR";
    QTest::newRow("ALESSANDRO") << "ALESSANDRO" << "LSN";
    // With exactly three consonants all three are taken in order: M, R, T.
    QTest::newRow("exactly three consonants") << "MARTA" << "MRT";
    QTest::newRow("MARIA") << "MARIA" << "MRA";
    QTest::newRow("ANNA") << "ANNA" << "NNA";
    QTest::newRow("EVA") << "EVA" << "VEA";
    QTest::newRow("UGO") << "UGO" << "GUO";
    // The blank is skipped: consonants N, N, M, R give first, third and fourth, "NMR".
    QTest::newRow("ANNA MARIA") << "ANNA MARIA" << "NMR";
    QTest::newRow("MOSÈ") << "MOSÈ" << "MSO";
    // Case is kept and the apostrophe dropped before padding with X.
    QTest::newRow("two letters in three characters") << "Ai'" << "AiX";
    QTest::newRow("AL") << "AL" << "LAX";
    QTest::newRow("two vowels kept") << "IO" << "IOX";
    QTest::newRow("U") << "U" << "UXX";
    QTest::newRow("empty") << "" << "";
}

void TestCodFiscImp::parteNome()
{
    QFETCH(QString, givenName);
    QFETCH(QString, expected);
    QCOMPARE(ParteNome(givenName), expected);
}

// The date part is the year's last two characters, a month letter, and the day, with 40 added for
// women. From the rows: A January, B February, E May, H June, L July, P September, R October, S
// November, T December.
void TestCodFiscImp::codiceData_data()
{
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("male");
    QTest::addColumn<QString>("expected");

    QTest::newRow("man 15 June 1975") << "1975" << 6 << 15 << true << "75H15";
    // Same date as the row above; the woman's day 15 becomes 55.
    QTest::newRow("woman 15 June 1975") << "1975" << 6 << 15 << false << "75H55";
    QTest::newRow("man on the 5th") << "1980" << 1 << 5 << true << "80A05";
    QTest::newRow("woman on the 5th") << "1980" << 1 << 5 << false << "80A45";
    // The lowest woman's day is 41 and the highest is 71, in the next row.
    QTest::newRow("woman on the 1st") << "1990" << 2 << 1 << false << "90B41";
    QTest::newRow("woman on the 31st") << "2001" << 12 << 31 << false << "01T71";
    // The year 2000 keeps its leading zero, as "00".
    QTest::newRow("man on the 10th") << "2000" << 5 << 10 << true << "00E10";
    QTest::newRow("July") << "1999" << 7 << 9 << true << "99L09";
    QTest::newRow("September") << "1937" << 9 << 12 << true << "37P12";
    QTest::newRow("October") << "1961" << 10 << 20 << true << "61R20";
    QTest::newRow("November") << "1948" << 11 << 30 << true << "48S30";
}

void TestCodFiscImp::codiceData()
{
    QFETCH(QString, yearText);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, male);
    QFETCH(QString, expected);
    QCOMPARE(CodiceData(yearText, month, day, male), expected);
}

// `codcom` and `prov` are passed beside the personal data; the result echoes the province and
// upper-cases the municipality code.
void TestCodFiscImp::calcolaCodice_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("givenName");
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("male");
    QTest::addColumn<QString>("codcom");
    QTest::addColumn<QString>("prov");
    QTest::addColumn<QString>("expected");

    // Check letters: odd-position sum + even-position sum, mod 26, from A.
    // Published examples:
    // odd 61 + even 37 = 98 -> 20 -> U
    QTest::newRow("Mario Rossi, Roma 1980")
        << "ROSSI" << "MARIO" << "1980" << 1 << 1 << true << "H501" << "RM" << "RSSMRA80A01H501U";
    // Mixed-case names and a lower-case municipality code give the same upper-case code as the row
    // above.
    QTest::newRow("same in mixed case")
        << "Rossi" << "Mario" << "1980" << 1 << 1 << true << "h501" << "RM" << "RSSMRA80A01H501U";
    // 59 + 37 = 96 -> 18 -> S
    QTest::newRow("Mario Rossi, Roma 1970")
        << "ROSSI" << "MARIO" << "1970" << 1 << 1 << true << "H501" << "RM" << "RSSMRA70A01H501S";
    // 78 + 42 = 120 -> 16 -> Q
    QTest::newRow("Mario Rossi, Roma 1985")
        << "ROSSI" << "MARIO" << "1985" << 8 << 1 << true << "H501" << "RM" << "RSSMRA85M01H501Q";
    // 80 + 42 = 122 -> 18 -> S
    QTest::newRow("Mario Rossi, San Giuliano Terme")
        << "ROSSI" << "MARIO" << "1985" << 12 << 10 << true << "A562" << "PI" << "RSSMRA85T10A562S";
    // 97 + 58 = 155 -> 25 -> Z
    QTest::newRow("Matteo Moretti, Milano")
        << "MORETTI" << "MATTEO" << "1925" << 4 << 9 << true << "F205" << "MI" << "MRTMTT25D09F205Z";
    // 91 + 33 = 124 -> 20 -> U
    QTest::newRow("Franco Rossi, Milano")
        << "ROSSI" << "FRANCO" << "1980" << 12 << 31 << true << "F205" << "MI" << "RSSFNC80T31F205U";
    // 95 + 81 = 176 -> 20 -> U
    QTest::newRow("Samantha Miller, born abroad")
        << "MILLER" << "SAMANTHA" << "1982" << 9 << 25 << false << "Z404" << "EE" << "MLLSNT82P65Z404U";
    // 65 + 35 = 100 -> 22 -> W
    QTest::newRow("Anna Bianchi, Milano")
        << "BIANCHI" << "ANNA" << "1990" << 1 << 1 << false << "F205" << "MI" << "BNCNNA90A41F205W";
    // 111 + 48 = 159 -> 3 -> D
    QTest::newRow("Chiara Conte, Genova")
        << "CONTE" << "CHIARA" << "1983" << 12 << 1 << false << "D969" << "GE" << "CNTCHR83T41D969D";

    // Worked by hand from the odd/even tables:
    // odd B0 C5 G15 6=15 C5 3=7 2=5 9=21 -> 73; even N13 L11 U20 0 0 L11 1 -> 56;
    // 129 -> 25 -> Z
    QTest::newRow("Luigi Bianchi, Torino")
        << "BIANCHI" << "LUIGI" << "1960" << 3 << 3 << true << "L219" << "TO" << "BNCLGU60C03L219Z";
    // odd F13 R8 L4 9=21 L4 2=5 9=21 4=9 -> 85; even R17 G6 I8 2 6 A0 4 -> 43;
    // 128 -> 24 -> Y
    QTest::newRow("Giulia Ferrari, Bologna")
        << "FERRARI" << "GIULIA" << "1992" << 7 << 22 << false << "A944" << "BO" << "FRRGLI92L62A944Y";
    // odd R8 S12 V10 0=1 S12 0=1 2=5 3=7 -> 56; even S18 S18 T19 1 3 G6 7 -> 72;
    // 128 -> 24 -> Y
    QTest::newRow("Salvatore Russo, Palermo")
        << "RUSSO" << "SALVATORE" << "2001" << 11 << 30 << true << "G273" << "PA" << "RSSSVT01S30G273Y";
    // odd S12 S12 M18 4=9 B0 8=19 2=5 3=7 -> 82; even P15 N13 R17 8 4 G6 7 -> 70;
    // 152 -> 22 -> W
    QTest::newRow("Anna Maria Esposito, Palermo")
        << "ESPOSITO" << "ANNA MARIA" << "1948" << 2 << 8 << false << "G273" << "PA" << "SPSNMR48B48G273W";
    // odd D7 C5 R8 0=1 B0 9=21 2=5 9=21 -> 68; even L11 M12 A0 0 6 L11 1 -> 41;
    // 109 -> 5 -> F
    QTest::newRow("Maria De Luca, Torino, 29 February")
        << "DE LUCA" << "MARIA" << "2000" << 2 << 29 << false << "L219" << "TO" << "DLCMRA00B69L219F";
    // odd D7 G15 S12 3=7 P3 2=5 9=21 4=9 -> 79; even N13 M12 O14 7 1 A0 4 -> 51;
    // 130 -> 0 -> A
    QTest::newRow("Mosè D'Angelo, Bologna")
        << "D'ANGELO" << "MOSÈ" << "1937" << 9 << 12 << true << "A944" << "BO" << "DNGMSO37P12A944A";
}

void TestCodFiscImp::calcolaCodice()
{
    QFETCH(QString, surname);
    QFETCH(QString, givenName);
    QFETCH(QString, yearText);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, male);
    QFETCH(QString, codcom);
    QFETCH(QString, prov);
    QFETCH(QString, expected);

    DatiCodice in;
    in.surname = surname;
    in.givenName = givenName;
    in.yearText = yearText;
    in.month = month;
    in.day = day;
    in.male = male;

    // Only the code and the echoed province are checked.
    const RisultatoCodice result = CalcolaCodice(in, codcom, prov);
    QCOMPARE(result.code, expected);
    QCOMPARE(result.province, prov);
}

// Only the first 15 characters feed the check letter: a 16th character is ignored and lower case
// gives the same letter as upper case.
void TestCodFiscImp::carattereControllo_data()
{
    QTest::addColumn<QString>("first15");
    QTest::addColumn<QChar>("expected");

    // Published code whose personal data are not given: 104 + 65 = 169 -> 13 -> N
    QTest::newRow("published decoding example") << "FRNSST75D50A717" << QChar(u'N');
    // 125 + 38 = 163 -> 7 -> H
    QTest::newRow("Genova example") << "RCCMNL83S18D969" << QChar(u'H');
    QTest::newRow("lower-case working copy") << "rssmra80a01h501" << QChar(u'U');
    QTest::newRow("only 15 characters count") << "RSSMRA80A01H501U" << QChar(u'U');
}

void TestCodFiscImp::carattereControllo()
{
    QFETCH(QString, first15);
    QFETCH(QChar, expected);
    QCOMPARE(CarattereControllo(first15), expected);
}

// `VerificaFormaCF` checks form only. The letter positions (1-6, 9, 12 and 16) must hold
// upper-case A-Z, and the length must be exactly 16. The check letter is not verified, and a
// hyphen or blank passes in a digit position while a letter there does not.
void TestCodFiscImp::verificaFormaCF_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("well formed") << "RSSMRA80A01H501U" << true;
    QTest::newRow("wrong check letter still passes") << "RSSMRA80A01H501Z" << true;
    QTest::newRow("hyphen in year") << "RSSMRA8-A01H501U" << true;
    QTest::newRow("blank in day") << "RSSMRA80A 1H501U" << true;
    QTest::newRow("lower case") << "rssmra80a01h501u" << false;
    QTest::newRow("lower-case check letter") << "RSSMRA80A01H501u" << false;
    // A letter in a digit position of the municipality part is rejected.
    QTest::newRow("omocodia in municipality") << "RSSMRA80A01H50MU" << false;
    QTest::newRow("omocodia in year") << "RSSMRA8LA01H501U" << false;
    QTest::newRow("digit in name part") << "RSSMR480A01H501U" << false;
    QTest::newRow("digit as month") << "RSSMRA80101H501U" << false;
    QTest::newRow("digit as check letter") << "RSSMRA80A01H5011" << false;
    QTest::newRow("accented letter") << "RSSMRÀ80A01H501U" << false;
    QTest::newRow("length 15") << "RSSMRA80A01H501" << false;
    QTest::newRow("length 17") << "RSSMRA80A01H501UX" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCodFiscImp::verificaFormaCF()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(VerificaFormaCF(text), expected);
}

// Decoding is given `today`, which decides the century. An invalid expected date means decoding
// yields no valid birth date, while sex, day and municipality are still reported.
void TestCodFiscImp::decodificaCodice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("birthDate");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("municipality");

    // A fixed date keeps the century rows from changing with the calendar.
    const QDate today(2024, 6, 1);
    const QDate none;

    QTest::newRow("man") << "RSSMRA80A01H501U" << today << QDate(1980, 1, 1) << "M" << 1 << "H501";
    QTest::newRow("man on the 5th") << "RSSMRA90A05F205X" << today << QDate(1990, 1, 5) << "M" << 5 << "F205";
    QTest::newRow("woman on the 5th") << "BNCNNA90A45F205X" << today << QDate(1990, 1, 5) << "F" << 5 << "F205";
    // 40 is not above 40, so the code reads as a man's, and day 40 makes no date.
    QTest::newRow("day 40 is a man") << "RSSMRA90A40F205X" << today << none << "M" << 40 << "F205";
    QTest::newRow("woman born abroad") << "MLLSNT82P65Z404U" << today << QDate(1982, 9, 25) << "F" << 25 << "Z404";
    QTest::newRow("woman, leap day") << "DLCMRA00B69L219F" << today << QDate(2000, 2, 29) << "F" << 29 << "L219";
    QTest::newRow("this year") << "RSSMRA24A01H501X" << today << QDate(2024, 1, 1) << "M" << 1 << "H501";
    // 31 December 2024 lies after today, yet still decodes to 2024: only the two-digit year is
    // compared with today's.
    QTest::newRow("this year, after today") << "RSSMRA24T31H501X" << today << QDate(2024, 12, 31) << "M" << 31 << "H501";
    // 25 is past today's 24, so it falls in the last century: 1925.
    QTest::newRow("next year is last century") << "RSSMRA25A01H501X" << today << QDate(1925, 1, 1) << "M" << 1 << "H501";
    // With today in 2025, the same characters give 2025.
    QTest::newRow("same code a year later") << "RSSMRA25A01H501X" << QDate(2025, 1, 1) << QDate(2025, 1, 1) << "M" << 1 << "H501";
    QTest::newRow("year 00") << "RSSMRA00A01H501X" << today << QDate(2000, 1, 1) << "M" << 1 << "H501";
    QTest::newRow("year 99") << "RSSMRA99R20H501X" << today << QDate(1999, 10, 20) << "M" << 20 << "H501";
    // An impossible date gives no birth date, but the day 31 is still reported.
    QTest::newRow("31 February") << "RSSMRA80B31H501X" << today << none << "M" << 31 << "H501";
    // The woman's day 71 gives 31 once 40 is taken off.
    QTest::newRow("woman, 31 February") << "BNCNNA80B71F205X" << today << none << "F" << 31 << "F205";
    QTest::newRow("29 February, not leap") << "RSSMRA81B29H501X" << today << none << "M" << 29 << "H501";
    QTest::newRow("month letter not in table") << "RSSMRA80Z01H501U" << today << none << "M" << 1 << "H501";
    // F is not among the month letters (May is E, June is H), so there is no date.
    QTest::newRow("month letter F") << "RSSMRA80F01H501U" << today << none << "M" << 1 << "H501";
    // The century goes before the year characters as they stand, so a sign or a blank there
    // makes no year even though the characters read as a number.
    QTest::newRow("year -1") << "RSSMRA-1A01H501X" << today << none << "M" << 1 << "H501";
    // A blank before the 5 gives no year, just as the sign does in the row above.
    QTest::newRow("year blank and 5") << "RSSMRA 5A01H501X" << today << none << "M" << 1 << "H501";
}

void TestCodFiscImp::decodificaCodice()
{
    QFETCH(QString, code);
    QFETCH(QDate, today);
    QFETCH(QDate, birthDate);
    QFETCH(QString, sex);
    QFETCH(int, day);
    QFETCH(QString, municipality);

    // Each code first passes the form check, so decoding is only tested on codes the form check
    // accepts.
    QVERIFY(VerificaFormaCF(code));
    const CodiceDecodificato decoded = DecodificaCodice(code, today);
    // Validity is compared first, and dates only when a valid one is expected.
    QCOMPARE(decoded.birthDate.isValid(), birthDate.isValid());
    if (birthDate.isValid())
        QCOMPARE(decoded.birthDate, birthDate);
    QCOMPARE(decoded.sex, sex);
    QCOMPARE(decoded.day, day);
    QCOMPARE(decoded.municipalityCode, municipality);
}

// Hyphens or blanks in the day or year pass the form check but make decoding throw
// `ConversionError`, whose message quotes the two characters.
void TestCodFiscImp::decodificaNonNumerico_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("hyphen in day") << "RSSMRA80A4-H501U" << "'4-' non è un valore intero valido";
    QTest::newRow("blanks in day") << "RSSMRA80A  H501U" << "'  ' non è un valore intero valido";
    QTest::newRow("hyphen in year") << "RSSMRA8-A01H501U" << "'8-' non è un valore intero valido";
}

void TestCodFiscImp::decodificaNonNumerico()
{
    QFETCH(QString, code);
    QFETCH(QString, message);

    QVERIFY(VerificaFormaCF(code));
    try {
        DecodificaCodice(code, QDate(2024, 6, 1));
        // Reached only if decoding returned instead of throwing.
        QFAIL("no ConversionError thrown");
    } catch (const ConversionError &error) {
        QCOMPARE(error.message(), message);
    }
}

// Runs every private slot without creating an application object.
QTEST_APPLESS_MAIN(TestCodFiscImp)

#include "tst_codfiscimp.moc"
