// The rules behind the member form's corrections that need no database: the school order
// read from a qualification, for one member and for a whole run, and the e-mail test.
#include "record/MemberCorrections.h"

#include <QtTest>

// Data-driven tests of the static MemberCorrections rules. The slots are declared here and defined
// below.
class TestCorrectionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gradeFromQualification_data();
    void gradeFromQualification();
    void emailTest_data();
    void emailTest();
};

// Each row gives a qualification and the current grade, followed by the expected results of
// gradeForOne and gradeForAll. The two results differ only where a row's name says so.
void TestCorrectionRules::gradeFromQualification_data()
{
    QTest::addColumn<QString>("qualification");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("forOne"); // null: nothing written
    QTest::addColumn<QString>("forAll");

    // A null QString is the expected result whenever nothing is written.
    const QString none;
    const QString pri = MemberCorrections::kPrimaria;
    const QString sec1 = MemberCorrections::kSecondariaPrimo;
    const QString sec2 = MemberCorrections::kSecondariaSecondo;

    QTest::newRow("primary") << "DOCENTE SCUOLA ELEMENTARE" << "" << pri << pri;
    QTest::newRow("any case") << "docente elementare" << "" << pri << pri;
    // A current INFANZIA grade blocks only a primary result, so a lower secondary keyword still
    // gives the lower secondary grade.
    QTest::newRow("infancy keeps its order") << "DOCENTE ELEMENTARE" << "INFANZIA" << none << none;
    QTest::newRow("infancy, lower secondary") << "ELEMENTARE EQUIPOLLENTE" << "INFANZIA" << sec1 << sec1;
    // With two keywords, gradeForOne takes the first in the text and gradeForAll takes the last.
    QTest::newRow("EL and EQ: first for one, last for all") << "DOC. EL. EQ." << "" << pri << sec1;
    QTest::newRow("EL and SUP") << "ELEMENTARE SUP" << "PRIMARIA" << pri << sec2;
    QTest::newRow("upper secondary") << "DOCENTE SCUOLA SUPERIORE" << "" << sec2 << sec2;
    QTest::newRow("SUPER.") << "DOC. super." << "" << sec2 << sec2;
    // A capitalised SUPPLENTE with no other keyword gives the upper secondary grade for one member
    // but nothing for a whole run.
    QTest::newRow("supply post only") << "SUPPLENTE" << "PRIMARIA" << sec2 << none;
    QTest::newRow("supply post, lower secondary") << "SUPPL. EQ" << "" << sec1 << sec1;
    QTest::newRow("supply in lower case is not the exception") << "suppl." << "" << sec2 << sec2;
    // Together with the row above, this row shows that the exception holds only at the start of
    // the text and only in capitals.
    QTest::newRow("supply later in the text") << "DOC SUPPL" << "" << sec2 << sec2;
    QTest::newRow("no keyword") << "DOCENTE" << "PRIMARIA" << none << none;
}

void TestCorrectionRules::gradeFromQualification()
{
    QFETCH(QString, qualification);
    QFETCH(QString, grade);
    QFETCH(QString, forOne);
    QFETCH(QString, forAll);
    QCOMPARE(MemberCorrections::gradeForOne(qualification, grade), forOne);
    // QCOMPARE treats a null and an empty QString as equal, so nullness is compared separately.
    QCOMPARE(MemberCorrections::gradeForOne(qualification, grade).isNull(), forOne.isNull());
    QCOMPARE(MemberCorrections::gradeForAll(qualification, grade), forAll);
    QCOMPARE(MemberCorrections::gradeForAll(qualification, grade).isNull(), forAll.isNull());
}

// The rows fix the shape the e-mail test accepts. It needs exactly one @ that is not first, and no
// blanks, accented letters or doubled dots. The domain must be at least five characters, with at
// least two characters after its first dot.
void TestCorrectionRules::emailTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << "mario.rossi@example.it" << true;
    QTest::newRow("five-character domain") << "a@b.com" << true;
    QTest::newRow("plus, hyphen, underscore, digits") << "m_r+1@mail-2.example.org" << true;
    // A dot right after @ is accepted, unlike a dot at the start or just before @.
    QTest::newRow("domain begins with a dot") << "mario@.example" << true;
    QTest::newRow("four-character domain") << "mario@b.it" << false;
    QTest::newRow("one character after the first dot") << "mario@example.i" << false;
    QTest::newRow("two dots") << "mario..rossi@example.it" << false;
    QTest::newRow("dot before @") << "mario.@example.it" << false;
    QTest::newRow("two @") << "mario@@example.it" << false;
    QTest::newRow("second @ in the domain") << "mario@exa@mple.it" << false;
    QTest::newRow("blank") << "mario rossi@example.it" << false;
    // The text is not trimmed, so a trailing blank makes it fail.
    QTest::newRow("trailing blank") << "mario@example.it " << false;
    QTest::newRow("begins with a dot") << ".mario@example.it" << false;
    QTest::newRow("begins with @") << "@example.it" << false;
    QTest::newRow("no @") << "mario.example.it" << false;
    QTest::newRow("no dot in the domain") << "mario@exampleit" << false;
    QTest::newRow("accented letter") << "nicolò@example.it" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCorrectionRules::emailTest()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(MemberCorrections::IsValidEmail(text), valid);
}

// QTEST_APPLESS_MAIN creates no application object, so the rules run without a QCoreApplication.
QTEST_APPLESS_MAIN(TestCorrectionRules)

#include "tst_correctionrules.moc"
