// The record form's corrections and tax-code commands worked by the operator: the progress
// labels of the all-members runs, the window locked while a run goes, the e-mail check, and
// the tax code computed into and decoded out of the member shown. Everything written is read
// back from the database.
#include "data/Tdm.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/db/DBEdit.h"
#include "ui/main/OrviaApplication.h"
#include "ui/main/TfMain.h"
#include "ui/record/RecordTab.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Number of members that init() inserts. The all-members runs report "120 di 120" from it. Their
// found counts follow from the same loop: 120 less the 20 without a qualification gives 100 for
// the grade run, and 120 less the 40 multiples of three, whose office names no school, gives 80
// for the alias run.
const int kMembers = 120;

} // namespace

class TestRecordCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void gradeOfOneMemberAndOfEveryShownMember();
    void aliasOfOneMemberAndOfEveryShownMember();
    void theWindowWaitsForAnAllMembersRun();
    void emailCheck_data();
    void emailCheck();
    void computeTaxCode();
    void computeMatchesTheMunicipalityAsShown();
    void decodeTaxCode_data();
    void decodeTaxCode();
    void decodeAHyphenInTheDay();

private:
    Operator &op() { return m_w->op(); }
    RecordTab *tab() { return m_w->win().Tab2; }
    // Builds the path the operator helper uses to reach a widget on the record page, e.g.
    // at("COGN") gives "Tab2/COGN".
    static QString at(const char *name) { return QStringLiteral("Tab2/") + QLatin1String(name); }
    // Reads what the named widget shows on screen, as opposed to stored(), which reads the
    // database.
    QString text(const char *name) const { return m_w->op().text(at(name)); }
    ScriptedDialogs &dialogs() { return m_w->dialogs(); }

    // Reads one column of one member straight from the database, past the window's dataset. Both
    // field and id are spliced into the SQL text, so field must be an ISC column name.
    QVariant stored(int id, const QString &field) const
    {
        const QVariant v = m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID = %2").arg(field).arg(id));
        // String values are trimmed, so a stored value with padding or trailing blanks compares
        // equal to the bare text. Nulls and non-string values such as dates pass through
        // unchanged, so isNull() and toDate() still work on them.
        return (v.isNull() || v.userType() != QMetaType::QString) ? v : QVariant(v.toString().trimmed());
    }
    // Puts values into members behind the window's back, then shows them afresh.
    void store(const QString &sql)
    {
        m_db->exec({sql});
        // Without the refresh the dataset, and with it the form, would go on showing the values
        // from before the update.
        dm->ISC.refresh();
    }
    // Moves the dataset's cursor, and so the form, to the member with that ID. Every caller
    // requires this to succeed.
    bool showMember(int id) { return dm->ISC.locate(QStringLiteral("ID"), id); }
    int currentId() const { return dm->ISC.value(QStringLiteral("ID")).toInt(); }

    // The pointers are declared folder, database, window, so default destruction would drop the
    // window first. cleanup() and cleanupTestCase() keep the same order explicitly.
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
};

void TestRecordCommands::initTestCase()
{
    // Made the default before the folder and window exist, so every locale-dependent conversion
    // they make without an explicit locale uses Italian.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_folder = std::make_unique<ProgramFolder>();
    // A failure in initTestCase stops the whole case, so no test runs without a ready program
    // folder.
    QVERIFY(m_folder->ready());
}

void TestRecordCommands::cleanupTestCase()
{
    m_folder.reset();
}

// A fresh database for each test: the all-members runs change every member.
void TestRecordCommands::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Every test starts from a newly created database, so no test sees another's writes.
    m_db->create();
    // School 1 carries the office 'ISTITUTO COMPRENSIVO N.1' and school 2 the office 'LICEO
    // CLASSICO'. The alias command finds a member's school by these office texts: member 1 (office
    // LICEO CLASSICO) gets LICEO DETTORI in TEMPIO, and member 2 gets IC ORISTANO 1 in ORISTANO.
    QStringList rows{
        QStringLiteral("INSERT INTO SCU (ID, NOME, UFF, COMUNE) VALUES (1, 'IC ORISTANO 1', 'ISTITUTO COMPRENSIVO N.1', 'ORISTANO')"),
        QStringLiteral("INSERT INTO SCU (ID, NOME, UFF, COMUNE) VALUES (2, 'LICEO DETTORI', 'LICEO CLASSICO', 'TEMPIO')"),
    };
    // 120 shown members, every sixth without a qualification (20 of them); every third has
    // an office that names no school.
    for (int id = 1; id <= kMembers; ++id) {
        // Qualification per member: member 1 'DOC. EL. EQ.', member 2 'SUPPLENTE', multiples of
        // six NULL, and every other member 'DOCENTE SCUOLA SUPERIORE'. Members 1 and 2 are tested
        // first, so the multiple-of-six rule never hits them.
        QString q = QStringLiteral("'DOCENTE SCUOLA SUPERIORE'");
        if (id == 1)
            q = QStringLiteral("'DOC. EL. EQ.'");
        else if (id == 2)
            q = QStringLiteral("'SUPPLENTE'");
        else if (id % 6 == 0)
            q = QStringLiteral("NULL");
        // Office per member: multiples of three 'ALTRO UFFICIO', other odd ids 'LICEO CLASSICO',
        // other even ids 'ISTITUTO COMPRENSIVO N.1'. For example 7 gives LICEO CLASSICO, 119 (7
        // times 17) gives LICEO CLASSICO, and 3 gives ALTRO UFFICIO.
        const QString office = id % 3 == 0 ? QStringLiteral("'ALTRO UFFICIO'")
                                           : (id % 2 ? QStringLiteral("'LICEO CLASSICO'") : QStringLiteral("'ISTITUTO COMPRENSIVO N.1'"));
        // The surname is the id padded to three digits, e.g. 57 gives 'M057', which the grade test
        // reads back. Only member 2 starts with a grade (PRIMARIA); all others start NULL. The
        // three-argument arg() fills %3, %4 and %5 in one pass.
        rows << QStringLiteral("INSERT INTO ISC (ID, COGN, NOME, QUALIFICA, GRADO, UFF) VALUES (%1, 'M%2', 'NOME', %3, %4, %5)")
                    .arg(id)
                    .arg(id, 3, 10, QLatin1Char('0'))
                    .arg(q, id == 2 ? QStringLiteral("'PRIMARIA'") : QStringLiteral("NULL"), office);
    }
    // All rows go in before the window opens, so the window sees every member from login on.
    m_db->exec(rows);
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
    // Both login and the choice of the record page must succeed, or the test stops before it
    // starts.
    QVERIFY(op().chooseTab(QStringLiteral("2. Scheda iscritto")));
}

void TestRecordCommands::cleanup()
{
    // The window goes before the database it was opened on.
    m_w.reset();
    m_db.reset();
}

void TestRecordCommands::gradeOfOneMemberAndOfEveryShownMember()
{
    QVERIFY(showMember(1));
    // With the all-members box not yet ticked, the command works on the shown member only.
    QVERIFY(op().click(at("bAggiornaGradoScolastico")));
    QCOMPARE(stored(1, "GRADO").toString(), QStringLiteral("PRIMARIA")); // the first rule that holds
    QCOMPARE(text("GRADO"), QStringLiteral("PRIMARIA"));
    QVERIFY(showMember(2));
    QVERIFY(op().click(at("bAggiornaGradoScolastico")));
    // Member 2 ('SUPPLENTE') gets a grade from the single-member command, whereas the all-members
    // run further down leaves it alone.
    QCOMPARE(stored(2, "GRADO").toString(), QStringLiteral("SECONDARIA II GRADO"));
    QVERIFY(showMember(6));
    QVERIFY(op().click(at("bAggiornaGradoScolastico")));
    // Member 6 has no qualification: the command only reports this, and the progress label stays
    // at 0.
    QCOMPARE(dialogs().last().text, QStringLiteral("Il campo *Ruolo-qualifica* è vuoto."));
    QCOMPARE(text("LabelAggRuolo"), QStringLiteral("0"));

    // Member 1 is cleared and member 2 given a grade other than the one just computed, so the
    // run's effect on each is visible.
    store(QStringLiteral("UPDATE ISC SET GRADO = NULL WHERE ID = 1"));
    store(QStringLiteral("UPDATE ISC SET GRADO = 'PRIMARIA' WHERE ID = 2"));
    // The run is started from member 57, to check it returns the cursor there afterwards.
    QVERIFY(showMember(57));
    QVERIFY(op().click(at("cboxTuttiCodiceStato")));
    // The Yes is scripted before the click, because the confirmation question is asked during the
    // click.
    dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bAggiornaGradoScolastico")));
    QCOMPARE(dialogs().last().caption, QStringLiteral("ORVIA NOVA: richiesta di conferma"));
    QCOMPARE(text("LabelAggRuolo"), QStringLiteral("120 di 120"));
    QCOMPARE(text("LabelAggRuoloTrovati"), QStringLiteral("100"));
    QCOMPARE(stored(1, "GRADO").toString(), QStringLiteral("SECONDARIA I GRADO")); // the last rule that holds
    QCOMPARE(stored(2, "GRADO").toString(), QStringLiteral("PRIMARIA"));           // "SUPPL...": left alone
    // Member 6 has no qualification, so the run writes nothing to it.
    QVERIFY(stored(6, "GRADO").isNull());
    QCOMPARE(stored(7, "GRADO").toString(), QStringLiteral("SECONDARIA II GRADO"));
    // Back on the member the operator was looking at.
    QCOMPARE(currentId(), 57);
    QCOMPARE(text("COGN"), QStringLiteral("M057"));

    // Declined: the labels start again from nothing and nothing is written.
    store(QStringLiteral("UPDATE ISC SET GRADO = NULL WHERE ID = 7"));
    QVERIFY(op().click(at("bAggiornaGradoScolastico")));
    QCOMPARE(text("LabelAggRuolo"), QStringLiteral("0"));
    QCOMPARE(text("LabelAggRuoloTrovati"), QStringLiteral("0"));
    QVERIFY(stored(7, "GRADO").isNull());
}

void TestRecordCommands::aliasOfOneMemberAndOfEveryShownMember()
{
    QVERIFY(showMember(1));
    // Member 1's office is LICEO CLASSICO, so it gets school 2's name and municipality.
    QVERIFY(op().click(at("bAggiornaComuneAlias")));
    QCOMPARE(stored(1, "SEDE").toString(), QStringLiteral("LICEO DETTORI"));
    QCOMPARE(stored(1, "COMUNE").toString(), QStringLiteral("TEMPIO"));
    QCOMPARE(text("SEDE"), QStringLiteral("LICEO DETTORI"));
    // Member 3's office is 'ALTRO UFFICIO', which no school carries, so nothing is written and a
    // plain message says so.
    QVERIFY(showMember(3));
    QVERIFY(op().click(at("bAggiornaComuneAlias")));
    QCOMPARE(dialogs().last().text, QStringLiteral("Nessuna corrispondenza trovata."));
    QVERIFY(stored(3, "SEDE").isNull());

    QVERIFY(showMember(3));
    QVERIFY(op().click(at("cboxTuttiUfficio")));
    dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bAggiornaComuneAlias")));
    QCOMPARE(text("LabelAggUfficio"), QStringLiteral("120 di 120"));
    QCOMPARE(text("LabelAggUfficioTrovati"), QStringLiteral("80"));
    // Even members not divisible by three match school 1; member 119, odd, matches school 2.
    QCOMPARE(stored(2, "SEDE").toString(), QStringLiteral("IC ORISTANO 1"));
    QCOMPARE(stored(2, "COMUNE").toString(), QStringLiteral("ORISTANO"));
    QCOMPARE(stored(119, "SEDE").toString(), QStringLiteral("LICEO DETTORI"));
    QVERIFY(stored(3, "SEDE").isNull());
    QCOMPARE(currentId(), 3);
    // The grade command's labels belong to the other run.
    QCOMPARE(text("LabelAggRuolo"), QStringLiteral("0"));
}

// Between the rows the window turns its events: meanwhile the other pages, the bars and this
// page's commands cannot be reached, and they all come back at the end.
void TestRecordCommands::theWindowWaitsForAnAllMembersRun()
{
    TfMain &win = m_w->win();
    auto *pages = op().find<QTabWidget>(QStringLiteral("PageControl"));
    QList<bool> during;
    // The run turns the window's events once per member: a timer looks at the window then.
    QTimer look;
    look.setInterval(0);
    connect(&look, &QTimer::timeout, this, [&] {
        if (!win.isCorrectionRunning())
            return;
        look.stop();
        during << pages->isTabEnabled(0) << pages->isTabEnabled(2) << pages->isTabEnabled(1)
               << op().find<QWidget>(QStringLiteral("PanelConn"))->isEnabled()
               << tab()->bAggiornaComuneAlias->isEnabled() << tab()->bCalcolaCF->isEnabled() << tab()->COGN->isEnabled()
               << tab()->LabelAggUfficio->isEnabled() << tab()->LabelAggUfficioTrovati->isEnabled();
        // A close meanwhile is refused with a word of why.
        QVERIFY(!win.close());
    });
    look.start();
    QVERIFY(op().click(at("cboxTuttiUfficio")));
    dialogs().answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bAggiornaComuneAlias")));
    QCOMPARE(during, (QList<bool>{false, false, true, false, false, false, false, true, true}));
    // The timer is still active only if the run never reported itself running, so this proves the
    // snapshot came from inside the run.
    QVERIFY(!look.isActive());
    QCOMPARE(dialogs().last().caption, QStringLiteral("Orvia Nova: aggiornamento in corso"));
    // The window is still open because the close attempted during the run was refused.
    QVERIFY(win.isVisible());
    QVERIFY(pages->isTabEnabled(0));
    QVERIFY(op().find<QWidget>(QStringLiteral("PanelConn"))->isEnabled());
    QVERIFY(tab()->bAggiornaComuneAlias->isEnabled());
    QVERIFY(tab()->COGN->isEnabled());
    QVERIFY(!win.isCorrectionRunning());
}

void TestRecordCommands::emailCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters and dots") << "mario.rossi@scuola.it" << true;
    QTest::newRow("domain begins with a dot") << "mario@.scuola" << true;
    QTest::newRow("four-character domain") << "mario@a.it" << false;
    QTest::newRow("one character after the dot") << "mario@scuola.i" << false;
    QTest::newRow("two dots") << "mario..rossi@scuola.it" << false;
    QTest::newRow("dot before @") << "mario.@scuola.it" << false;
    QTest::newRow("two @") << "mario@@scuola.it" << false;
    QTest::newRow("blank") << "mario rossi@scuola.it" << false;
    QTest::newRow("begins with a dot") << ".mario@scuola.it" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRecordCommands::emailCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QVERIFY(showMember(5));
    // The address is typed into the form, not stored, so the check works on what the box holds.
    QVERIFY(op().retype(at("EMAIL"), address));
    dialogs().clear();
    QVERIFY(op().click(at("bVerificaMail")));
    QCOMPARE(dialogs().shown.size(), 1);
    QVERIFY(dialogs().last().plain);
    QCOMPARE(dialogs().last().text, valid ? QStringLiteral("L'indirizzo e-mail è formalmente corretto.")
                                          : QStringLiteral("L'indirizzo e-mail non è corretto."));
}

void TestRecordCommands::computeTaxCode()
{
    // The birth town is stored with a trailing blank and the province as 'CA'. The command must
    // still match ORISTANO and correct the province to OR. The old 'VECCHIO' code must be
    // overwritten.
    store(QStringLiteral("UPDATE ISC SET COGN = 'ROSSI', NOME = 'MARIO', SESSO = 'M', NDATA = '1975-06-15', "
                         "NCOM = 'ORISTANO ', CF = 'VECCHIO', NPROV = 'CA' WHERE ID = 5"));
    QVERIFY(showMember(5));
    QVERIFY(op().click(at("bCalcolaCF")));
    QCOMPARE(stored(5, "CF").toString(), QStringLiteral("RSSMRA75H15G113V"));
    QCOMPARE(stored(5, "NPROV").toString(), QStringLiteral("OR"));
    QCOMPARE(text("CF"), QStringLiteral("RSSMRA75H15G113V"));
    QCOMPARE(text("NPROV"), QStringLiteral("OR"));
    // Without the tick box, the computation ends with a message under this caption.
    QCOMPARE(dialogs().last().caption, QStringLiteral("Orvia Nova: calcolo del codice fiscale"));

    // With the box ticked the computation ends without a word; a woman's day is 40 more.
    QVERIFY(op().click(at("bSexF")));
    QVERIFY(op().click(at("cBoxDisclaimer")));
    dialogs().clear();
    QVERIFY(op().click(at("bCalcolaCF")));
    QVERIFY(dialogs().shown.isEmpty());
    // Same code as before except the day: 15 plus 40 gives 55, so H15 becomes H55, and the last
    // character, which depends on the rest, changes from V to Z.
    QCOMPARE(stored(5, "CF").toString(), QStringLiteral("RSSMRA75H55G113Z"));

    // Without a sex the mandatory data are missing.
    store(QStringLiteral("UPDATE ISC SET SESSO = NULL WHERE ID = 5"));
    QVERIFY(showMember(5));
    QVERIFY(op().click(at("bCalcolaCF")));
    QCOMPARE(dialogs().last().caption, QStringLiteral("Orvia Nova: verifica dati obbligatori"));
    // The code computed before stays: a refused computation writes nothing.
    QCOMPARE(stored(5, "CF").toString(), QStringLiteral("RSSMRA75H55G113Z"));
}

// The match is made on what the box shows. The box shows names in capitals, so a name stored
// in small letters is matched as the operator sees it; a name the directory lacks is refused.
void TestRecordCommands::computeMatchesTheMunicipalityAsShown()
{
    store(QStringLiteral("UPDATE ISC SET COGN = 'ROSSI', NOME = 'MARIO', SESSO = 'M', NDATA = '1975-06-15', "
                         "NCOM = 'Oristano' WHERE ID = 5"));
    QVERIFY(showMember(5));
    QCOMPARE(text("NCOM"), QStringLiteral("ORISTANO"));
    QVERIFY(op().click(at("bCalcolaCF")));
    QCOMPARE(stored(5, "CF").toString(), QStringLiteral("RSSMRA75H15G113V"));

    store(QStringLiteral("UPDATE ISC SET NCOM = 'ORISTANO CENTRO', CF = NULL WHERE ID = 5"));
    QVERIFY(showMember(5));
    QVERIFY(op().click(at("bCalcolaCF")));
    QCOMPARE(dialogs().last().caption, QStringLiteral("Orvia Nova: verifica del comune di nascita"));
    QVERIFY(stored(5, "CF").isNull());
    QVERIFY(text("CF").isEmpty());
}

void TestRecordCommands::decodeTaxCode_data()
{
    // The code is an SQL literal so that the "no code" row can store a real NULL.
    QTest::addColumn<QString>("code"); // SQL literal
    QTest::addColumn<int>("answer");   // -1: no question
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("written");
    QTest::newRow("valid code") << "'RSSMRA75H55G113Z'" << -1 << "" << true;
    // For a code of the wrong shape, both No and Yes leave the member unwritten. The question
    // quotes the code between "* " and " *" and names the member by surname, then given name.
    QTest::newRow("wrong shape, No") << "'RSSMRA75H55G113'" << int(Dialogs::Answer::No)
                                     << "Il codice fiscale * RSSMRA75H55G113 * di ROSSI MARIA non è valido. \n\rVuoi continuare?"
                                     << false;
    QTest::newRow("wrong shape, Yes") << "'RSSMRA75H55G113'" << int(Dialogs::Answer::Yes)
                                      << "Il codice fiscale * RSSMRA75H55G113 * di ROSSI MARIA non è valido. \n\rVuoi continuare?"
                                      << false;
    // With no code, the quoted part of the question is empty, hence the two blanks between the
    // asterisks.
    QTest::newRow("no code") << "NULL" << int(Dialogs::Answer::No)
                             << "Il codice fiscale *  * di ROSSI MARIA non è valido. \n\rVuoi continuare?" << false;
}

void TestRecordCommands::decodeTaxCode()
{
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, written);
    // The birth town is set to 'VECCHIO', so an overwrite by the decode is visible and its absence
    // can be checked.
    store(QStringLiteral("UPDATE ISC SET COGN = 'ROSSI', NOME = 'MARIA', CF = %1, NCOM = 'VECCHIO' WHERE ID = 5").arg(code));
    QVERIFY(showMember(5));
    // An answer is scripted only for rows that expect the confirmation question. The answer
    // survives the clear() that follows, which the credentials test further on also relies on.
    if (answer >= 0)
        dialogs().answer(Dialogs::Answer(answer));
    dialogs().clear();
    QVERIFY(op().click(at("bCalcolaCFinverso")));
    if (answer < 0) {
        QVERIFY(dialogs().shown.isEmpty());
    } else {
        QCOMPARE(dialogs().shown.size(), 1);
        QCOMPARE(dialogs().last().caption, QStringLiteral("Orvia Nova: richiesta di conferma"));
        QCOMPARE(dialogs().last().text, question);
    }
    if (written) {
        // The decoded code 'RSSMRA75H55G113Z' gives 1975, June, and day 55; 55 is above 40, so the
        // sex is F and the day is 55 minus 40, i.e. 15.
        QCOMPARE(stored(5, "NDATA").toDate(), QDate(1975, 6, 15));
        QCOMPARE(stored(5, "SESSO").toString(), QStringLiteral("F"));
        QCOMPARE(stored(5, "NCOM").toString(), QStringLiteral("ORISTANO"));
        QCOMPARE(stored(5, "NPROV").toString(), QStringLiteral("OR"));
        QCOMPARE(text("NCOM"), QStringLiteral("ORISTANO"));
        QCOMPARE(text("SESSO"), QStringLiteral("F"));
    } else {
        // Nothing is written on refusal: date and sex stay NULL, and the town keeps 'VECCHIO'.
        QVERIFY(stored(5, "NDATA").isNull());
        QVERIFY(stored(5, "SESSO").isNull());
        QCOMPARE(stored(5, "NCOM").toString(), QStringLiteral("VECCHIO"));
    }
}

// A day that is no number: the conversion error reaches the error display after the final
// save, which keeps what the operator had typed into the form.
void TestRecordCommands::decodeAHyphenInTheDay()
{
    // The day part of this code is '5-', which cannot be read as a whole number.
    store(QStringLiteral("UPDATE ISC SET COGN = 'ROSSI', NOME = 'MARIA', CF = 'RSSMRA75H5-G113X' WHERE ID = 5"));
    QVERIFY(showMember(5));
    // The dataset is put into editing with an unsaved telephone number, to check what happens to
    // typed values when the decode fails.
    dm->ISC.edit();
    dm->ISC.setValue(QStringLiteral("TEL"), QStringLiteral("0783 1234"));
    dialogs().clear();
    QVERIFY(op().click(at("bCalcolaCFinverso")));
    QCOMPARE(dialogs().shown.size(), 1);
    QCOMPARE(dialogs().last().caption, OrviaApplication::kTitle);
    QCOMPARE(dialogs().last().icon, Dialogs::Icon::Error);
    // The single dialog is the error display carrying the failed integer conversion of '5-'.
    QVERIFY(dialogs().last().text.contains(QStringLiteral("'5-' non è un valore intero valido")));
    // The typed telephone number reached the database despite the failure, and the dataset is back
    // in Browse.
    QCOMPARE(stored(5, "TEL").toString(), QStringLiteral("0783 1234"));
    QVERIFY(stored(5, "NDATA").isNull());
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);
}

QTEST_MAIN(TestRecordCommands)

#include "tst_recordcommands_db.moc"
