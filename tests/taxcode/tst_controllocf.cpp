// A stored tax code checked against the record it belongs to: the check letter computed over
// the code as it stands (omocodia letters included), and the birth date, sex and place of
// birth read out of it compared with NDATA, SESSO and the codes of NCOM.
#include "taxcode/ControlloCF.h"

#include <QtTest>

using namespace CodFiscImp;

// Exercises ControllaCF and SenzaOmocodia. Each data-driven slot has a matching _data slot whose
// rows QtTest feeds one by one to the slot of the same name.
class TestControlloCF : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
    void describesWhatDisagrees_data();
    void describesWhatDisagrees();
    void omocodiaLettersTurnBackIntoDigits();
};

namespace {
// The record that matches the code RSSMRA85T10A562S. Many rows share it, so they differ from the
// sound case only in the field under test.
const QDate kRossi(1985, 12, 10);
const QStringList kRoma{QStringLiteral("A562")};
} // namespace

void TestControlloCF::checks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QStringList>("places");
    // Holds the expected problem flags as an unsigned bitmask, so that rows can combine several
    // flags with | and compare them directly with result.problemi.
    QTest::addColumn<unsigned>("problems");
    QTest::addColumn<QChar>("expectedCheck");

    // A null QChar for rows without Controllo. checks() never reads the expected letter for those
    // rows.
    const QChar none;
    QTest::newRow("valid, man") << "RSSMRA85T10A562S" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;
    // A woman's day of birth is written as day plus 40, so day 1 appears as 41.
    QTest::newRow("valid, woman (day plus 40)")
        << "VRDGPP80A41F205B" << QDate(1980, 1, 1) << "F" << QStringList{"F205"} << unsigned(Nessuna) << none;
    // February 29 is accepted here because 2000 is a leap year. The 30 February row below is
    // refused.
    QTest::newRow("valid, 29 February of a leap year")
        << "RSSMRA00B29A562C" << QDate(2000, 2, 29) << "M" << kRoma << unsigned(Nessuna) << none;
    // Only the last character differs from the sound code. controlloAtteso must then carry the
    // letter that was computed, S.
    QTest::newRow("wrong check letter")
        << "RSSMRA85T10A562T" << kRossi << "M" << kRoma << unsigned(Controllo) << QChar(u'S');

    // Omocodia: the digits are replaced from the right, and the check letter follows the letters.
    QTest::newRow("omocodia, one letter") << "RSSMRA85T10A56NH" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;
    QTest::newRow("omocodia, two letters") << "RSSMRA85T10A5SNT" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;
    QTest::newRow("omocodia, in the day") << "RSSMRA85T1LA5SNW" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;
    QTest::newRow("omocodia, all seven") << "RSSMRAURTMLARSNL" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;
    // The check letter is computed over the code with its omocodia letters. The plain code's
    // letter S is refused, and H is expected in its place.
    QTest::newRow("omocodia, check letter of the plain code")
        << "RSSMRA85T10A56NS" << kRossi << "M" << kRoma << unsigned(Controllo) << QChar(u'H');
    // S stands in for 6 while the 2 to its right is still a digit. The code is read even though
    // the replacement does not run from the right.
    QTest::newRow("omocodia, letter out of order is still read")
        << "RSSMRA85T10A5S2E" << kRossi << "M" << kRoma << unsigned(Nessuna) << none;

    // Day, month and year each raise DataNascita on their own.
    QTest::newRow("day disagrees") << "RSSMRA85T10A562S" << QDate(1985, 12, 11) << "M" << kRoma
                                   << unsigned(DataNascita) << none;
    QTest::newRow("month disagrees") << "RSSMRA85T10A562S" << QDate(1985, 11, 10) << "M" << kRoma
                                     << unsigned(DataNascita) << none;
    QTest::newRow("year disagrees") << "RSSMRA85T10A562S" << QDate(1975, 12, 10) << "M" << kRoma
                                    << unsigned(DataNascita) << none;
    QTest::newRow("man's code, woman's record")
        << "RSSMRA85T10A562S" << kRossi << "F" << kRoma << unsigned(Sesso) << none;
    QTest::newRow("woman's code, man's record")
        << "VRDGPP80A41F205B" << QDate(1980, 1, 1) << "M" << QStringList{"F205"} << unsigned(Sesso) << none;
    // A place code starting with Z is matched against the record's places like any other.
    QTest::newRow("foreign-born")
        << "MLLHNS70C12Z112H" << QDate(1970, 3, 12) << "M" << QStringList{"Z112"} << unsigned(Nessuna) << none;
    QTest::newRow("foreign code, Italian place in the record")
        << "MLLHNS70C12Z112H" << QDate(1970, 3, 12) << "M" << QStringList{"F205"} << unsigned(Comune) << none;
    QTest::newRow("Italian code, foreign state in the record")
        << "RSSMRA85T10A562S" << kRossi << "M" << QStringList{"Z112"} << unsigned(Comune) << none;
    QTest::newRow("place read through omocodia")
        << "RSSMRA85T10A5SNT" << kRossi << "M" << QStringList{"A562"} << unsigned(Nessuna) << none;
    // The code's place only has to equal one of the record's places, here the second of two.
    QTest::newRow("two places of the same name")
        << "RSSMRA85T10A562S" << kRossi << "M" << QStringList{"B001", "A562"} << unsigned(Nessuna) << none;
    // An invalid date, an empty sex and no places raise no disagreement: empty fields are skipped
    // rather than failed.
    QTest::newRow("record silent: nothing to disagree with")
        << "RSSMRA85T10A562S" << QDate() << "" << QStringList() << unsigned(Nessuna) << none;
    // Every mismatch flag can be raised at once, and the flags are OR-ed together.
    QTest::newRow("everything disagrees")
        << "RSSMRA85T10A562T" << QDate(1986, 12, 10) << "F" << QStringList{"F205"}
        << unsigned(Controllo | DataNascita | Sesso | Comune) << QChar(u'S');

    // An empty code yields Mancante alone, not Forma.
    QTest::newRow("empty") << "" << kRossi << "M" << kRoma << unsigned(Mancante) << none;
    QTest::newRow("lower case") << "rssmra85t10a562s" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    QTest::newRow("fifteen characters") << "RSSMRA85T10A562" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    QTest::newRow("trailing blank") << "RSSMRA85T10A562S " << kRossi << "M" << kRoma << unsigned(Forma) << none;
    QTest::newRow("letter that stands for no digit")
        << "RSSMRA85T1AA562S" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    QTest::newRow("digit in a letter position")
        << "RSSMR485T10A562S" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    QTest::newRow("not a month letter") << "RSSMRA85F10A562S" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    // 32 is neither a man's day (1–31) nor a woman's day raised by 40, so the form is refused.
    QTest::newRow("day 32") << "RSSMRA85T32A562Y" << kRossi << "M" << kRoma << unsigned(Forma) << none;
    // A date that does not exist is a form error, even though every character is of the right
    // kind.
    QTest::newRow("30 February") << "RSSMRA85B30A562G" << kRossi << "M" << kRoma << unsigned(Forma) << none;
}

void TestControlloCF::checks()
{
    QFETCH(QString, code);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(QStringList, places);
    QFETCH(unsigned, problems);
    QFETCH(QChar, expectedCheck);

    // DatiAnagrafici is built from the row's date, sex and places in that order.
    const EsitoControlloCF result = ControllaCF(code, DatiAnagrafici{birth, sex, places});
    QCOMPARE(result.problemi, problems);
    // valido() must be true exactly when no flag is set.
    QCOMPARE(result.valido(), problems == Nessuna);
    // controlloAtteso is compared only when the check letter is flagged, so its content is left
    // open in every other case.
    if (problems & Controllo)
        QCOMPARE(result.controlloAtteso, expectedCheck);
}

void TestControlloCF::describesWhatDisagrees_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("text");

    QTest::newRow("sound") << "RSSMRA85T10A562S" << kRossi << "M" << "";
    QTest::newRow("missing") << "" << kRossi << "M" << "Codice fiscale assente";
    QTest::newRow("malformed") << "RSSMRA85T10A562" << kRossi << "M"
                               << "Codice fiscale non valido: non ha la forma di un codice fiscale";
    QTest::newRow("check letter") << "RSSMRA85T10A562T" << kRossi << "M"
                                  << "Carattere di controllo errato (dovrebbe essere S)";
    QTest::newRow("sex") << "RSSMRA85T10A562S" << kRossi << "F" << "Non corrisponde alla scheda: sesso";
    QTest::newRow("check letter and data")
        << "RSSMRA85T10A562T" << QDate(1985, 12, 1) << "F"
        << "Carattere di controllo errato (dovrebbe essere S); non corrisponde alla scheda: data di nascita, sesso, "
           "comune di nascita";
}

void TestControlloCF::describesWhatDisagrees()
{
    QFETCH(QString, code);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(QString, text);
    // Only the last row gives a place that disagrees: the others keep the record's own.
    const QStringList places = QString(QTest::currentDataTag()) == QLatin1String("check letter and data")
                                   ? QStringList{QStringLiteral("F205")}
                                   : kRoma;
    // The text joins the check-letter message, a "; ", and the disagreeing fields separated by ",
    // " in the order date, sex, place. A sound code gives an empty string.
    QCOMPARE(ControllaCF(code, DatiAnagrafici{birth, sex, places}).descrizione(), text);
}

void TestControlloCF::omocodiaLettersTurnBackIntoDigits()
{
    // All seven digit positions are restored (U→8, R→5, M→1, L→0, S→6, N→2). The final check
    // letter L is kept as it is and not recomputed.
    QCOMPARE(SenzaOmocodia(QStringLiteral("RSSMRAURTMLARSNL")), QStringLiteral("RSSMRA85T10A562L"));
    // Letters outside the digit positions stay what they are, and short texts are safe.
    QCOMPARE(SenzaOmocodia(QStringLiteral("LMNPQR")), QStringLiteral("LMNPQR"));
    // Only the seventh character falls in a digit position, so it alone turns back into 8.
    QCOMPARE(SenzaOmocodia(QStringLiteral("RSSMRAU")), QStringLiteral("RSSMRA8"));
}

// No application object is created. None of these checks needs one.
QTEST_APPLESS_MAIN(TestControlloCF)
#include "tst_controllocf.moc"
