/*
 * Table-driven checks of the NationalRules conversions that turn cells of the national sheet
 * layout into stored values: dates, roles, the paying flag, school grades, sex from a tax code,
 * the tax-code shape test and address joining. Each *_data slot declares columns and rows, and
 * QtTest feeds them one row at a time to the slot of the same name through QFETCH. The rows show
 * two kinds of failure. A cell of the wrong length, or text the rule does not know, gives a null
 * result. A ten-character cell that makes no date, or a code with no day digits, throws
 * ConversionError.
 */
#include "app/OrviaError.h"
#include "import/NationalRules.h"

#include <QtTest>

// The cell rules of the national layout, one table each.
class TestNationalRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cell is read as a date only when it is exactly ten characters after trimming. The digits
    // are taken at the year, month and day positions, so "2001x02y03" gives 2001-02-03 and the
    // separators are never checked.
    void dates_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QDate>("date");
        QTest::newRow("year first") << "1970-12-25" << QDate(1970, 12, 25);
        QTest::newRow("blanks trimmed") << "  1981-01-01 " << QDate(1981, 1, 1);
        QTest::newRow("separators not looked at") << "2001x02y03" << QDate(2001, 2, 3);
        // A wrong length is not an error: nine or eleven characters, or only blanks, give a null
        // QDate.
        QTest::newRow("9 characters") << "1970-1-25" << QDate();
        QTest::newRow("11 characters") << "1970-12-251" << QDate();
        QTest::newRow("blank") << "   " << QDate();
    }

    void dates()
    {
        QFETCH(QString, cell);
        QFETCH(QDate, date);
        QCOMPARE(NationalRules::date(cell), date);
    }

    // Each of these cells is ten characters long, so it passes the length test and fails at the
    // date parse instead, for example a day-first date or 30 February.
    void tenCharactersThatMakeNoDateAreAnError_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::newRow("day first") << "25/12/1970";
        QTest::newRow("no such day") << "1970-02-30";
        QTest::newRow("letters") << "abcd-ef-gh";
    }

    void tenCharactersThatMakeNoDateAreAnError()
    {
        QFETCH(QString, cell);
        try {
            NationalRules::date(cell);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            // The message quotes the cell as given, so the expected text is built from the same
            // cell.
            QCOMPARE(e.message(), QStringLiteral("\"%1\" non è una data valida").arg(cell));
        }
    }

    // The rows show that the match is case-sensitive and the text is not trimmed: "docente" and "
    // DOCENTE" both give null, like an unknown qualification.
    void roles_data()
    {
        QTest::addColumn<QString>("qualification");
        QTest::addColumn<QString>("role");
        QTest::newRow("DOC") << "DOCENTE SCUOLA PRIMARIA" << "TI";
        QTest::newRow("TEMP") << "TEMPO DETERMINATO" << "TD";
        QTest::newRow("SUPP") << "SUPPLENTE ANNUALE" << "TD";
        QTest::newRow("lower case") << "docente" << QString();
        QTest::newRow("leading blank") << " DOCENTE" << QString();
        QTest::newRow("other") << "ATA" << QString();
    }

    void roles()
    {
        QFETCH(QString, qualification);
        QFETCH(QString, role);
        QCOMPARE(NationalRules::role(qualification), role);
        // QCOMPARE treats a null and an empty QString as equal, so nullness is compared separately
        // to tell "no role" from an empty one.
        QCOMPARE(NationalRules::role(qualification).isNull(), role.isNull());
    }

    // Only "Sì" and "No" are known, spelt exactly that way and trimmed. "SI" without the accent
    // and "NO" in capitals give null.
    void paying_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("value");
        QTest::newRow("Sì") << " Sì " << "SI";
        QTest::newRow("No") << "No" << "NO";
        QTest::newRow("SI without accent") << "SI" << QString();
        QTest::newRow("NO in capitals") << "NO" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void paying()
    {
        QFETCH(QString, cell);
        QFETCH(QString, value);
        QCOMPARE(NationalRules::paying(cell), value);
        QCOMPARE(NationalRules::paying(cell).isNull(), value.isNull());
    }

    // Unlike roles, grades are matched without regard to case. When one text holds two keywords,
    // the one further along decides.
    void grades_data()
    {
        QTest::addColumn<QString>("qualification");
        QTest::addColumn<QString>("grade");
        QTest::newRow("primary") << "DOCENTE SCUOLA ELEMENTARE" << "PRIMARIA";
        QTest::newRow("lower case counts too") << "docente scuola elementare" << "PRIMARIA";
        QTest::newRow("lower secondary") << "DOCENTE I GRADO EQUIPARATO" << "SECONDARIA I GRADO";
        QTest::newRow("EL and SUP: the last wins") << "DOCENTE ELEMENTARE SUPERIORE" << "SECONDARIA II GRADO";
        // SUPPLENTE contains the letters of SUP but gives no upper school, while an EL keyword
        // beside it still counts.
        QTest::newRow("SUPPL is no upper school") << "SUPPLENTE" << QString();
        QTest::newRow("SUPPL with EL") << "SUPPLENTE ELEMENTARE" << "PRIMARIA";
        QTest::newRow("nothing named") << "ATA" << QString();
    }

    void grades()
    {
        QFETCH(QString, qualification);
        QFETCH(QString, grade);
        QCOMPARE(NationalRules::grade(qualification), grade);
    }

    // The sex follows the two day digits of the code: a day above 40 gives F, and 40 or below
    // gives M.
    void sexFromTheDayOfBirth_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sex");
        QTest::newRow("45") << "BNCNCL81A45B354Y" << "F";
        QTest::newRow("05") << "RSSMRA70T05G113X" << "M";
        QTest::newRow("exactly 40") << "RSSMRA70T40G113X" << "M";
        QTest::newRow("41") << "RSSMRA70T41G113X" << "F";
    }

    void sexFromTheDayOfBirth()
    {
        QFETCH(QString, code);
        QFETCH(QString, sex);
        QCOMPARE(NationalRules::sex(code), sex);
    }

    // Letters where the day should be, or a code too short to hold a day, throw instead of
    // yielding a sex.
    void sexOfACodeWithoutADayIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(ConversionError, NationalRules::sex(u"RSSMRA70TXXG113X"));
        QVERIFY_THROWS_EXCEPTION(ConversionError, NationalRules::sex(u"RSSMRA"));
    }

    // The accepted form is sixteen letters or digits in either case, or eleven digits.
    // Punctuation, blanks, an accented letter or a wrong length all fail.
    void taxCodeForm_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("inForm");
        QTest::newRow("person") << "RSSMRA70T25G113X" << true;
        QTest::newRow("lower case") << "rssmra70t25g113x" << true;
        QTest::newRow("company") << "01234567890" << true;
        QTest::newRow("title") << "C.F." << false;
        QTest::newRow("title spelt out") << "Codice fiscale" << false;
        QTest::newRow("15 characters") << "RSSMRA70T25G113" << false;
        QTest::newRow("11 with a letter") << "0123456789A" << false;
        QTest::newRow("inner blank") << "RSSMRA70 25G113X" << false;
        QTest::newRow("accented") << "RSSMRÀ70T25G113X" << false;
    }

    void taxCodeForm()
    {
        QFETCH(QString, code);
        QFETCH(bool, inForm);
        QCOMPARE(NationalRules::isTaxCodeForm(code), inForm);
    }

    // Only the outer ends of the parts are trimmed, so the result keeps two blanks between street
    // and number. firstTrimmed cuts before it trims: "  0783 12345678901234" cut to 15 characters
    // is "  0783 12345678", which then trims to "0783 12345678".
    void addressJoinsStreetAndNumber()
    {
        QCOMPARE(NationalRules::address(u" Via Roma ", u"12 "), QStringLiteral("Via Roma  12"));
        QCOMPARE(NationalRules::address(u"", u""), QString());
        // A 90-character street joined with a number comes out at 82 characters.
        QCOMPARE(NationalRules::address(QString(90, QLatin1Char('x')), u"3").size(), 82);
        // Cut first, then trimmed: leading blanks count towards the limit.
        QCOMPARE(NationalRules::firstTrimmed(u"  0783 12345678901234", 15), QStringLiteral("0783 12345678"));
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, so the rules run without any window system.
QTEST_GUILESS_MAIN(TestNationalRules)
#include "tst_nationalrules.moc"
