// The member form's corrections on a real member database: the school order from the
// qualification and the school's municipality and alias from the office, for the current
// member and for every shown member, each checked by reading the member table back.
#include "app/SilentAbort.h"
#include "data/DbError.h"
#include "data/Tdm.h"
#include "record/MemberCorrections.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <memory>

// Each slot gets a fresh database holding three schools from init, inserts its own members, and
// only then opens the data module over it. The counter fields collect what the progress callbacks
// report during a run, so the assertions can inspect them once the command returns.
class TestMemberCorrections : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestDatabase> m_db;
    // Created by openMembers only after a slot's rows are inserted, so the member view loads those
    // rows; anything written to the database later is a change the view has not seen.
    std::unique_ptr<Tdm> m_dm;
    QList<QPair<int, int>> m_reads; // (read, total) as the labels get them
    // Each argument passed to the updated callback. The slots expect a running count: 100 calls
    // end on 100, and two updates give {1, 2}.
    QList<int> m_updates;
    // Calls to the recount callback: one for each confirmed bulk run, none when the confirmation
    // is declined.
    int m_recounts = 0;

    // Builds the callbacks handed to MemberCorrections for the bulk commands. A check that fails
    // inside a lambda returns only from that lambda, but QtTest still records the failure for the
    // running slot.
    CorrectionProgress progress()
    {
        CorrectionProgress p;
        p.recount = [this] { ++m_recounts; };
        p.read = [this](int read, int total) {
            // The member being read is the current one, and the grid is not told row by row.
            QVERIFY(m_dm->ISC.inBulk());
            // The read count is the current record's 1-based number, so the i-th read must sit on
            // record i.
            QCOMPARE(m_dm->ISC.recNo(), read);
            m_reads.append({read, total});
        };
        p.updated = [this](int n) { m_updates.append(n); };
        return p;
    }

    // Reads a value straight from the database rather than through the dataset, so it shows only
    // what was actually saved. A NULL column comes back as a null QVariant. Field and id are
    // pasted into the SQL text, so both must be values the test chooses.
    QVariant stored(const QString &field, int id)
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID=%2").arg(field).arg(id));
    }

    // Opens both the member table and the schools table. The alias commands look offices up among
    // the shown schools.
    void openMembers()
    {
        m_dm = std::make_unique<Tdm>();
        m_dm->setMemberDatabase(m_db->location());
        m_dm->ISC.open();
        m_dm->SCU.open();
    }

    // A miss is recorded as a failure, though QVERIFY returns only from this helper and the slot
    // carries on.
    void goToMember(int id) { QVERIFY(m_dm->ISC.locate(QStringLiteral("ID"), id)); }

private Q_SLOTS:
    // Runs before each slot. Schools 2 and 3 share the office LICEO CLASSICO, so any alias match
    // on that office meets a duplicate. The counters are reset so that one slot's callbacks never
    // carry into the next.
    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        m_db->exec({
            QStringLiteral("INSERT INTO SCU (ID, NOME, UFF, COMUNE) VALUES (1, 'IC ORISTANO 1', 'ISTITUTO COMPRENSIVO N.1', 'ORISTANO')"),
            QStringLiteral("INSERT INTO SCU (ID, NOME, UFF, COMUNE) VALUES (2, 'LICEO DETTORI', 'LICEO CLASSICO', 'TEMPIO')"),
            // A second school with the same office: the first one shown is the one taken.
            QStringLiteral("INSERT INTO SCU (ID, NOME, UFF, COMUNE) VALUES (3, 'DOPPIONE', 'LICEO CLASSICO', 'ALTROVE')"),
        });
        m_reads.clear();
        m_updates.clear();
        m_recounts = 0;
    }

    // The data module was opened on the database's location, so it is released before that
    // database.
    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    // Runs the single-member command on four members. A match is written without any dialog, while
    // an empty qualification warns and aborts. Member 1 also shows precedence: here 'DOC. EL. EQ.'
    // gets the primary grade, but the bulk run in gradeOfEveryShownMember gives the same text the
    // lower-secondary grade.
    void gradeOfOneMember()
    {
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, GRADO, CODMAT) VALUES (1, 'A', 'DOC. EL. EQ.', NULL, 'EEEE')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, GRADO) VALUES (2, 'B', 'SUPPLENTE', 'PRIMARIA')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, GRADO) VALUES (3, 'C', 'DOCENTE', 'PRIMARIA')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, GRADO) VALUES (4, 'D', '', 'INFANZIA')"),
        });
        openMembers();
        MemberCorrections c(*m_dm);

        goToMember(1);
        c.AggiornaGradoScolastico(); // the first rule that holds
        QCOMPARE(stored("GRADO", 1).toString(), MemberCorrections::kPrimaria);
        // CODMAT is read back to show that setting the grade leaves the member's other fields as
        // they were. It is trimmed before comparing.
        QCOMPARE(stored("CODMAT", 1).toString().trimmed(), QStringLiteral("EEEE"));

        goToMember(2);
        c.AggiornaGradoScolastico(); // one member: a supply post still counts as upper secondary
        QCOMPARE(stored("GRADO", 2).toString(), MemberCorrections::kSecondariaSecondo);

        goToMember(3);
        c.AggiornaGradoScolastico();
        QCOMPARE(stored("GRADO", 3).toString(), MemberCorrections::kPrimaria);
        // Member 3 already held the grade its qualification gives. The expected outcome is the
        // same value, the dataset back in Browse, and no dialog.
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
        QVERIFY(m_dialogs->shown.isEmpty());

        goToMember(4);
        // An empty qualification shows the warning and then throws SilentAbort; the stored grade
        // stays INFANZIA.
        QVERIFY_THROWS_EXCEPTION(SilentAbort, c.AggiornaGradoScolastico());
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("ORVIA NOVA: verifica campo"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Il campo *Ruolo-qualifica* è vuoto."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Warning);
        QCOMPARE(stored("GRADO", 4).toString(), MemberCorrections::kInfanzia);
    }

    // 120 shown members, 20 of them without a qualification; a hidden member is not shown.
    void gradeOfEveryShownMember()
    {
        QStringList rows;
        for (int id = 1; id <= 120; ++id) {
            QString q;
            if (id == 1)
                q = QStringLiteral("'DOC. EL. EQ.'");
            else if (id == 2)
                q = QStringLiteral("'SUPPLENTE'");
            else if (id % 6 == 0)
                q = (id % 12 == 0) ? QStringLiteral("NULL") : QStringLiteral("''");
            else
                q = QStringLiteral("'DOCENTE SCUOLA SUPERIORE'");
            // arg fills the lowest placeholder first. For id 7, this gives ID 7 and surname M007
            // (three digits, zero padded); %3 and %4 then take the qualification literal and the
            // starting grade, which is NULL for member 1 and INFANZIA for the rest.
            rows << QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, GRADO) VALUES (%1, 'M%2', %3, %4)")
                        .arg(id)
                        .arg(id, 3, 10, QLatin1Char('0'))
                        .arg(q, id == 1 ? QStringLiteral("NULL") : QStringLiteral("'INFANZIA'"));
        }
        // This member has a qualification but is expected not to be shown, so its grade is checked
        // to stay NULL after the run.
        rows << QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, NAS) VALUES (200, 'NASCOSTO', 'DOC. EL.', 'N')");
        m_db->exec(rows);
        openMembers();
        // The member that is current before the run; the run is expected to leave this same member
        // current afterwards.
        goToMember(57);

        // The scripted Yes answers the confirmation that the run shows first.
        m_dialogs->answer(Dialogs::Answer::Yes);
        MemberCorrections(*m_dm, progress()).AggiornaGradoScolasticoTutti();

        QCOMPARE(m_dialogs->last().caption, QStringLiteral("ORVIA NOVA: richiesta di conferma"));
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Procedere con l'aggiornamento del *Grado scolastico* in base al confronto con il campo "
                                "*Ruolo-Qualifica* degli iscritti visualizzati?\n\r\n\r"
                                "N.B. I campi non confrontabili o vuoti saranno saltati."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Question);
        QCOMPARE(m_recounts, 1);
        // Every shown member is read, including the 20 without a qualification. The reads
        // therefore run from 1 to 120, with the total fixed at 120.
        QCOMPARE(m_reads.size(), 120);
        for (int i = 0; i < m_reads.size(); ++i)
            QCOMPARE(m_reads.at(i), qMakePair(i + 1, 120));
        // The 120 shown members, less the 20 with an empty qualification, leave 100 updated calls.
        // Yet only 99 stored values change, because member 2's grade stays INFANZIA.
        QCOMPARE(m_updates.size(), 100);
        QCOMPARE(m_updates.last(), 100);

        QCOMPARE(stored("GRADO", 1).toString(), MemberCorrections::kSecondariaPrimo); // the last rule that holds
        QCOMPARE(stored("GRADO", 2).toString(), MemberCorrections::kInfanzia);        // "SUPPL...": unchanged
        QCOMPARE(stored("GRADO", 6).toString(), MemberCorrections::kInfanzia);        // empty qualification
        // Members 3 to 120 number 118. The 20 multiples of 6 among them are skipped, leaving 98
        // with the upper-secondary grade.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE GRADO='SECONDARIA II GRADO'")).toInt(), 98);
        QCOMPARE(stored("GRADO", 200).toString(), QString());

        QCOMPARE(m_dm->ISC.value(QStringLiteral("ID")).toInt(), 57);
        // After the run, bulk mode is off and the dataset is in Browse, just as after the failed
        // run in aRefusedSaveStopsTheRun.
        QVERIFY(!m_dm->ISC.inBulk());
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
    }

    // No answer is scripted, so neither confirmation gets Yes. Each run ends in SilentAbort, with
    // two dialogs shown, no member read, no recount and nothing stored.
    void declinedRunWritesNothing()
    {
        m_db->exec({QStringLiteral("INSERT INTO ISC (ID, COGN, QUALIFICA, UFF) VALUES (1, 'A', 'DOC. EL.', 'LICEO CLASSICO')")});
        openMembers();
        MemberCorrections c(*m_dm, progress());
        QVERIFY_THROWS_EXCEPTION(SilentAbort, c.AggiornaGradoScolasticoTutti());
        QVERIFY_THROWS_EXCEPTION(SilentAbort, c.AggiornaComuneAliasTutti());
        QCOMPARE(m_dialogs->shown.size(), 2);
        QVERIFY(m_reads.isEmpty());
        QCOMPARE(m_recounts, 0);
        QVERIFY(stored("GRADO", 1).isNull());
        QVERIFY(stored("SEDE", 1).isNull());
    }

    void aliasOfOneMember()
    {
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF, SEDE, COMUNE) VALUES (1, 'A', 'LICEO CLASSICO', 'VECCHIA', 'VECCHIO')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF, SEDE, COMUNE) VALUES (2, 'B', 'liceo classico', 'VECCHIA', 'VECCHIO')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (3, 'C', NULL)"),
        });
        openMembers();
        // The alias sorts the view: the member moves, and stays the current one.
        m_dm->ISC.setSort(QStringLiteral("SEDE"), true);
        // With the view sorted by SEDE, writing the alias moves member 1 within the view; it is
        // expected to stay the current member.
        MemberCorrections c(*m_dm);

        goToMember(1);
        c.AggiornaComuneAlias();
        // Schools 2 and 3 share the office LICEO CLASSICO. The first one shown, school 2, supplies
        // both the alias and the municipality.
        QCOMPARE(stored("SEDE", 1).toString(), QStringLiteral("LICEO DETTORI"));
        QCOMPARE(stored("COMUNE", 1).toString(), QStringLiteral("TEMPIO"));
        QCOMPARE(m_dm->ISC.value(QStringLiteral("ID")).toInt(), 1);
        QVERIFY(m_dialogs->shown.isEmpty());

        goToMember(2); // offices are compared exactly
        // The office 'liceo classico' differs only in letter case and finds no school. A warning
        // is shown, no exception is thrown, and both fields keep their old values.
        c.AggiornaComuneAlias();
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica collegamento fra i campi"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Nessuna corrispondenza trovata."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Warning);
        QCOMPARE(stored("SEDE", 2).toString(), QStringLiteral("VECCHIA"));
        QCOMPARE(stored("COMUNE", 2).toString(), QStringLiteral("VECCHIO"));

        goToMember(3);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, c.AggiornaComuneAlias());
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica campo"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Il campo *Ufficio* è vuoto."));
        // There are two dialogs in all, the warning for member 2 and the one for member 3; the
        // update of member 1 showed none.
        QCOMPARE(m_dialogs->shown.size(), 2);
    }

    void aliasOfEveryShownMember()
    {
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (1, 'A', 'ISTITUTO COMPRENSIVO N.1')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF, SEDE, COMUNE) VALUES (2, 'B', 'NESSUNA SCUOLA', 'S', 'C')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF, SEDE) VALUES (3, 'C', NULL, 'S')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF, SEDE) VALUES (4, 'D', '', 'S')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (5, 'E', 'LICEO CLASSICO')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (6, 'F', 'LICEO CLASSICO')"),
        });
        openMembers();
        // Only what the view shows: the row condition leaves member F out.
        m_dm->ISC.setFilter(QStringLiteral("[COGN]='A' OR [COGN]='B' OR [COGN]='C' OR [COGN]='D' OR [COGN]='E'"));
        // The filter leaves five members shown, so the run reads five and member 6 keeps a NULL
        // alias.
        m_dm->ISC.setFiltered(true);
        goToMember(4);

        m_dialogs->answer(Dialogs::Answer::Yes);
        MemberCorrections(*m_dm, progress()).AggiornaComuneAliasTutti();

        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: richiesta di conferma"));
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Procedere con l'aggiornamento dei campi *Comune* e *Alias istituto* mediante confronto "
                                "con il campo *Ufficio* degli iscritti selezionati?\n\r\n\r"
                                "N.B. I campi non confrontabili o vuoti saranno saltati."));
        QCOMPARE(m_reads.size(), 5);
        QCOMPARE(m_reads.last(), qMakePair(5, 5));
        // Only members 1 and 5 have an office matching a school, so the running count reaches 2.
        // Member 2's office has no school, and members 3 and 4 have no office.
        QCOMPARE(m_updates, (QList<int>{1, 2}));
        QCOMPARE(stored("SEDE", 1).toString(), QStringLiteral("IC ORISTANO 1"));
        QCOMPARE(stored("COMUNE", 1).toString(), QStringLiteral("ORISTANO"));
        QCOMPARE(stored("SEDE", 5).toString(), QStringLiteral("LICEO DETTORI"));
        QCOMPARE(stored("COMUNE", 5).toString(), QStringLiteral("TEMPIO"));
        QCOMPARE(stored("SEDE", 2).toString(), QStringLiteral("S"));
        QCOMPARE(stored("COMUNE", 2).toString(), QStringLiteral("C"));
        QCOMPARE(stored("SEDE", 4).toString(), QStringLiteral("S"));
        QVERIFY(stored("SEDE", 6).isNull());
        QCOMPARE(m_dm->ISC.value(QStringLiteral("ID")).toInt(), 4);
        QCOMPARE(m_dm->SCU.recNo(), 1); // the schools view is not moved
    }

    // A member changed meanwhile by another operator stops the run: what was written stays,
    // and the member that was current is current again.
    void aRefusedSaveStopsTheRun()
    {
        // All three members have the same office, so each one would get the same alias.
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (1, 'A', 'LICEO CLASSICO')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (2, 'B', 'LICEO CLASSICO')"),
            QStringLiteral("INSERT INTO ISC (ID, COGN, UFF) VALUES (3, 'C', 'LICEO CLASSICO')"),
        });
        openMembers();
        goToMember(3);
        // This update is written after openMembers, behind the member view's back. When the run
        // reaches member 2, saving it fails with DbError.
        m_db->exec({QStringLiteral("UPDATE ISC SET SEDE='ALTRA' WHERE ID=2")});

        m_dialogs->answer(Dialogs::Answer::Yes);
        QVERIFY_THROWS_EXCEPTION(DbError, MemberCorrections(*m_dm, progress()).AggiornaComuneAliasTutti());
        // Two reads: member 1 was saved, member 2 failed and member 3 was never read. The table
        // checks below confirm each of these.
        QCOMPARE(m_reads.size(), 2);
        QCOMPARE(stored("SEDE", 1).toString(), QStringLiteral("LICEO DETTORI"));
        QCOMPARE(stored("SEDE", 2).toString(), QStringLiteral("ALTRA"));
        QVERIFY(stored("SEDE", 3).isNull());
        QVERIFY(!m_dm->ISC.inBulk());
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
        // Member 3 was current when the run started and is current again after the error.
        QCOMPARE(m_dm->ISC.value(QStringLiteral("ID")).toInt(), 3);
    }
};

// No GUI application object is created; a core application is enough for these slots.
QTEST_GUILESS_MAIN(TestMemberCorrections)

#include "tst_membercorrections_db.moc"
