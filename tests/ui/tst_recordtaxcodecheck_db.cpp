// The sign beside the record form's tax code: what it shows and what its hint says for the
// current member, as the operator moves through the register and saves a change.
#include "data/Tdm.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/main/TfMain.h"
#include "ui/record/RecordTaxCodeCheck.h"

#include <QtTest>

using State = RecordTaxCodeCheck::State;

// Tests the sign that checks the current member's tax code, attached to a data module over a
// seeded test database. The fixture is built once: seven members go into ISC, the ISC dataset is
// opened in surname and name order, and the sign is placed on a shown standalone widget. Each test
// moves the current record with go() and reads the sign's state and hint. Qt runs the slots in
// declaration order, so the row table sees SESSO still marked F before
// aSavedCorrectionTurnsItGreen posts it as M. The last test builds a full main window over the
// same database instead.
class TestRecordTaxCodeCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QWidget> m_form;
    RecordTaxCodeCheck *m_sign = nullptr;

    // Each seeded surname is used by only one row, so it picks a single member; false means no row
    // matched.
    bool go(const QString &surname) { return m_dm->ISC.locate(QStringLiteral("COGN"), surname); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void followsTheCurrentMember_data();
    void followsTheCurrentMember();
    void aSavedCorrectionTurnsItGreen();
    void sitsBesideTheCodeOfTheRecordForm();
};

void TestRecordTaxCodeCheck::initTestCase()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    m_db = std::make_unique<TestDatabase>();
    m_db->create();
    // San Giuliano Terme is A562, Germany Z112.
    m_db->exec({
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('BUONO', 'MARIO', 'RSSMRA85T10A562S', '1985-12-10', 'M', 'SAN GIULIANO TERME')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('OMOCODIA', 'MARIO', 'RSSMRAURTMLARSNL', '1985-12-10', 'M', 'SAN GIULIANO TERME')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('ESTERO', 'HANS', 'MLLHNS70C12Z112H', '1970-03-12', 'M', 'GERMANIA')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('SESSO', 'MARIA', 'RSSMRA85T10A562S', '1985-12-10', 'F', 'SAN GIULIANO TERME')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('DATACOMUNE', 'MARIO', 'RSSMRA85T10A562S', '1986-12-10', 'M', 'ROMA')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM) VALUES "
                       "('CONTROLLO', 'MARIO', 'RSSMRA85T10A562T', '1985-12-10', 'M', 'SAN GIULIANO TERME')"),
        QStringLiteral("INSERT INTO ISC (COGN, NOME, NDATA, SESSO) VALUES ('SENZA', 'MARIO', '1985-12-10', 'M')"),
    });
    m_dm = std::make_unique<Tdm>();
    m_dm->setMemberDatabase(m_db->location());
    // Rows are reached by locate on COGN, never by position, so the sort order only has to be
    // stable.
    m_dm->ISC.open(QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
    m_form = std::make_unique<QWidget>();
    // The form owns the sign as its parent, so m_sign is valid only while m_form lives.
    m_sign = new RecordTaxCodeCheck(m_form.get());
    m_sign->attach(*m_dm);
    // The sign catches up only when it is shown (see aSavedCorrectionTurnsItGreen), so the form
    // must be exposed before any test reads it.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestRecordTaxCodeCheck::cleanupTestCase()
{
    // The form, and with it the sign attached to m_dm, is released before the data module and the
    // database it reads.
    m_form.reset();
    m_dm.reset();
    m_db.reset();
    m_folder.reset();
}

void TestRecordTaxCodeCheck::followsTheCurrentMember_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("hint");
    // All three valid rows expect this same hint.
    const QString sound = QStringLiteral("Codice fiscale corretto e coerente con la scheda");
    QTest::newRow("sound") << "BUONO" << State::Valid << sound;
    QTest::newRow("omocodia") << "OMOCODIA" << State::Valid << sound;
    QTest::newRow("foreign-born") << "ESTERO" << State::Valid << sound;
    // Same code as BUONO, but the record says F.
    QTest::newRow("sex") << "SESSO" << State::Invalid << "Non corrisponde alla scheda: sesso";
    // Same code as BUONO, but a different birth date and place; the hint lists both mismatches,
    // comma-separated, date first.
    QTest::newRow("date and place") << "DATACOMUNE" << State::Invalid
                                    << "Non corrisponde alla scheda: data di nascita, comune di nascita";
    // The code differs from BUONO's only in its last character; the hint names S, BUONO's last
    // character.
    QTest::newRow("check letter") << "CONTROLLO" << State::Invalid << "Carattere di controllo errato (dovrebbe essere S)";
    // This row was inserted without CF, so it gives State::None rather than Invalid.
    QTest::newRow("no code") << "SENZA" << State::None << "Nessun codice fiscale";
}

void TestRecordTaxCodeCheck::followsTheCurrentMember()
{
    QFETCH(QString, surname);
    QFETCH(State, state);
    QFETCH(QString, hint);
    QVERIFY(go(surname));
    QCOMPARE(m_sign->state(), state);
    QCOMPARE(m_sign->toolTip(), hint);
}

void TestRecordTaxCodeCheck::aSavedCorrectionTurnsItGreen()
{
    QVERIFY(go(QStringLiteral("SESSO")));
    QCOMPARE(m_sign->state(), State::Invalid);
    // After edit, setValue and post, the dataset holds M, which matches the code and turns the
    // sign Valid.
    m_dm->ISC.edit();
    m_dm->ISC.setValue(QStringLiteral("SESSO"), QStringLiteral("M"));
    m_dm->ISC.post();
    QCOMPARE(m_sign->state(), State::Valid);
    // While the form is hidden the sign waits, and catches up when it is shown again.
    m_form->hide();
    QVERIFY(go(QStringLiteral("CONTROLLO")));
    // CONTROLLO is now current, but the hidden sign still shows the Valid result it had for SESSO.
    QCOMPARE(m_sign->state(), State::Valid);
    m_form->show();
    // The sign updates as soon as it is shown again, with no wait.
    QCOMPARE(m_sign->state(), State::Invalid);
}

void TestRecordTaxCodeCheck::sitsBesideTheCodeOfTheRecordForm()
{
    MemberWindow w(m_db->location());
    QVERIFY(w.logIn());
    // The lookup goes through dm, the main window's data module, not m_dm.
    QVERIFY(dm->ISC.locate(QStringLiteral("COGN"), QStringLiteral("DATACOMUNE")));
    QVERIFY(w.op().chooseTab(QStringLiteral("2. Scheda iscritto")));
    auto *sign = w.op().find<RecordTaxCodeCheck>(QStringLiteral("Tab2/LabelControlloCF"));
    auto *cf = w.op().find<QWidget>(QStringLiteral("Tab2/CF"));
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->state(), State::Invalid);
    QCOMPARE(sign->toolTip(), QStringLiteral("Non corrisponde alla scheda: data di nascita, comune di nascita"));
    // Right of the box, on its line.
    const QRect box(cf->mapTo(&w.win(), QPoint(0, 0)), cf->size());
    const QRect at(sign->mapTo(&w.win(), QPoint(0, 0)), sign->size());
    // The sign starts at or past the box's right edge, less than 40 pixels away, and its vertical
    // centre lies strictly inside the box.
    QVERIFY(at.left() >= box.right());
    QVERIFY(at.left() - box.right() < 40);
    QVERIFY(at.center().y() > box.top() && at.center().y() < box.bottom());
}

QTEST_MAIN(TestRecordTaxCodeCheck)
#include "tst_recordtaxcodecheck_db.moc"
