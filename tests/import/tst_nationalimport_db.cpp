/*
 * Runs the national import (code 0), update (code 1) and role update (code 9) through
 * ImportActions::run against a member database. The database is recreated for each test with four
 * members: ROSSI, the hidden NASCOSTA (NAS = 'N'), SENZA with a NULL code and VERDI with a
 * space-padded code. Each test builds a 22-column grid, scripts a Yes answer, runs a code, then
 * checks the values reported through the hooks. It also reads rows back over a separate connection
 * in member or through count. The Tdm is pointed at the same database, so whatever the actions
 * write is what member and count see.
 */
#include "app/OrviaError.h"
#include "app/SilentAbort.h"
#include "data/Tdm.h"
#include "app/AppConfig.h"
#include "import/ImportActions.h"
#include "import/ImportRun.h"
#include "import/StagingModel.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The national import, update and role update against a real member database, each
// checked by reading the member table back.
class TestNationalImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Created and seeded in init. Cleanup resets the Tdm before the database, and the dialogs
    // last.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    StagingModel m_grid;
    QStringList m_lines;
    int m_finished = -1;
    // The -1 defaults and the empty title mark hooks that were never called. m_recounts counts
    // membersReopened calls.
    int m_rowCount = -1;
    int m_recounts = 0;
    QString m_title;
    ImportHooks m_hooks;

    // One national-layout row: column -> text.
    static QStringList row(const QMap<int, QString> &cells)
    {
        // Always 22 cells, for columns 0 to 21, with unset columns as empty strings.
        QStringList r;
        for (int c = 0; c < 22; ++c)
            r << cells.value(c);
        return r;
    }

    void setGrid(const QList<QStringList> &rows)
    {
        // Header row 0, data from row 1, so data row numbers match the "riga" numbers in messages
        // and errors.
        StagingTable t(22, 1);
        t.numberHeader();
        for (int i = 0; i < rows.size(); ++i)
            t.setRow(i + 1, rows.at(i));
        m_grid.setTable(t);
    }

    void run(int code)
    {
        // Queues a Yes for the confirmation question. Without it, as answeringNoChangesNothing
        // shows, the run declines.
        m_dialogs->answer(Dialogs::Answer::Yes);
        ImportActions::run(code, *m_dm, m_grid, m_hooks);
    }

    // A member row read straight from the database: column -> value.
    QVariantMap member(const QString &where)
    {
        // Uses its own connection named "check", opened and closed on every call, so reading back
        // does not go through the Tdm's datasets.
        Connection c(QStringLiteral("check"));
        c.setParams(m_db->location(), AppConfig::dbUser(), AppConfig::dbPassword());
        c.connect();
        QVariantMap m;
        {
            QSqlQuery q(c.db());
            // A failed query or no matching row gives an empty map, so callers then read null
            // values.
            if (!q.exec(QStringLiteral("SELECT * FROM ISC WHERE ") + where) || !q.next())
                return m;
            static const QStringList fixed{"SESSO", "NPROV", "CAP", "RPROV", "CODMAT", "RUOLO", "PROV", "STATO", "ABI", "PAGANTE", "NAS"};
            for (int i = 0; i < q.record().count(); ++i) {
                QVariant v = q.value(i);
                const QString name = q.record().fieldName(i);
                // Trimming only the listed columns keeps the padded values comparable. Values such
                // as a CF with spaces, from other columns, come back exactly as stored.
                if (fixed.contains(name) && !v.isNull())
                    v = v.toString().trimmed(); // fixed-length columns come back padded
                m.insert(name, v);
            }
            // A second matching row is flagged under "#MORE" instead of being read.
            if (q.next())
                m.insert(QStringLiteral("#MORE"), true);
        }
        c.disconnect();
        return m;
    }

    int count(const QString &where) { return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ") + where).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        m_hooks.clearLines = [this] { m_lines.clear(); };
        m_hooks.line = [this](const QString &l) { m_lines << l; };
        m_hooks.finished = [this](int n) { m_finished = n; };
        m_hooks.rowCount = [this](int n) { m_rowCount = n; };
        m_hooks.title = [this](const QString &t) { m_title = t; };
        m_hooks.membersReopened = [this] { ++m_recounts; };
    }

    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        // Four seed rows: ROSSI has full values to compare against updates, NASCOSTA is hidden by
        // NAS, SENZA has a NULL code, and VERDI's code carries spaces and a NULL GRADO.
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, GRADO, CAP, NDATA, RUOLO, PAGANTE, ISCDATA) VALUES "
                           "('ROSSI', 'MARIO', 'RSSMRA70T25G113X', 'INFANZIA', '09170', '1970-12-25', 'NT', 'NO', '2001-01-01')"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NAS) VALUES ('NASCOSTA', 'ANNA', 'NSCNNA80A41G113Z', 'N')"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, CF) VALUES ('SENZA', 'CODICE', NULL)"),
            QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, GRADO) VALUES ('VERDI', 'LUCA', ' VRDLCU75C05F205K ', NULL)"),
        });
        m_dm = std::make_unique<Tdm>();
        // Points the Tdm at the same database file that member and count open.
        m_dm->setMemberDatabase(m_db->location());
        m_lines.clear();
        m_finished = m_rowCount = -1;
        m_recounts = 0;
        m_title.clear();
    }

    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void insertsNewMembersWithTheLayoutsValues()
    {
        // Row 1 is the title row, whose "C.F." is rejected as an invalid code. Row 5 has an empty
        // code and produces no line at all.
        setGrid({
            // The spreadsheet's title row is data row 1.
            row({{0, "Tipologia"}, {1, "C.F."}, {2, "Cognome"}, {3, "Nome"}}),
            row({{1, "BNCNCL81A41B354Y"}, {2, "Bianchi"}, {3, "Nicolò"}, {4, " 1981-01-01 "}, {7, ""}, {8, "1234"},
                 {9, "IC ORISTANO 1"}, {10, "A001"}, {11, "DOCENTE SCUOLA PRIMARIA"}, {12, "TESORO"}, {13, "Sì"},
                 {14, " Oristano "}, {15, "OR"}, {16, "Via Roma"}, {17, "12"}, {18, "09170 "}, {19, "0783 1234"},
                 {20, "333 1234567"}, {21, " nicola@example.it "}}),
            row({{1, "GLLPRI60A01A001B"}, {2, "Gialli"}, {3, "Piero"}, {4, "1960-1-01"}, {7, "2020-09-011"},
                 {11, "SUPPLENTE"}, {13, "SI"}}),
            row({{1, "MRNLSS90A41A001C"}, {2, "Marroni"}, {3, "Lisa"}, {11, "docente"}, {13, "No"}}),
            row({{1, ""}, {2, "Senza"}, {3, "Codice"}}),
        });
        run(0);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: richiesta di conferma"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Procedere con l'importazione dei nuovi iscritti?\n\r\n\r"
                                                        "N.B. I dati degli iscritti già inseriti NON saranno MODIFICATI."));
        QCOMPARE(m_lines, (QStringList{"! riga 1: codice fiscale non valido", "+ Bianchi Nicolò", "+ Gialli Piero",
                                       "+ Marroni Lisa"}));
        QCOMPARE(m_finished, 4);
        // rowCount receives 5, the number of data rows in the grid.
        QCOMPARE(m_rowCount, 5);
        QCOMPARE(m_title, QStringLiteral("Iscritti inseriti"));
        QCOMPARE(count(QStringLiteral("CF = 'C.F.'")), 0);

        // Bianchi shows the mapping: names are upper-cased, the trimmed date is read, and the
        // blank column 7 stores NULL. Comune is trimmed and upper-cased, columns 16 and 17 are
        // joined with a space, and "DOCENTE ..." gives TI while "Sì" gives SI.
        const QVariantMap b = member(QStringLiteral("CF = 'BNCNCL81A41B354Y'"));
        QCOMPARE(b.value("COGN").toString(), QStringLiteral("BIANCHI"));
        QCOMPARE(b.value("NOME").toString(), QStringLiteral("NICOLÒ"));
        QCOMPARE(b.value("NDATA").toDate(), QDate(1981, 1, 1));
        QVERIFY(b.value("ISCDATA").isNull()); // a blank registration date
        QCOMPARE(b.value("NUM").toString(), QStringLiteral("1234"));
        QCOMPARE(b.value("UFF").toString(), QStringLiteral("IC ORISTANO 1"));
        QCOMPARE(b.value("MAT").toString(), QStringLiteral("A001"));
        QCOMPARE(b.value("QUALIFICA").toString(), QStringLiteral("DOCENTE SCUOLA PRIMARIA"));
        QCOMPARE(b.value("RUOLO").toString(), QStringLiteral("TI"));
        QCOMPARE(b.value("ENTE").toString(), QStringLiteral("TESORO"));
        QCOMPARE(b.value("PAGANTE").toString(), QStringLiteral("SI"));
        QCOMPARE(b.value("RCOM").toString(), QStringLiteral("ORISTANO"));
        QCOMPARE(b.value("RPROV").toString(), QStringLiteral("OR"));
        QCOMPARE(b.value("IND").toString(), QStringLiteral("Via Roma 12"));
        QCOMPARE(b.value("CAP").toString(), QStringLiteral("09170"));
        QCOMPARE(b.value("TEL").toString(), QStringLiteral("0783 1234"));
        QCOMPARE(b.value("CELL").toString(), QStringLiteral("333 1234567"));
        QCOMPARE(b.value("EMAIL").toString(), QStringLiteral("nicola@example.it"));
        QCOMPARE(b.value("SETTORE").toString(), QStringLiteral("ORVIA"));
        QCOMPARE(b.value("STATO").toString(), QStringLiteral("I"));
        QCOMPARE(b.value("MODDATA2").toDate(), QDate::currentDate());
        QVERIFY(b.value("ID").toInt() > 0);

        // "1960-1-01" has 9 characters and "2020-09-011" has 11, and both store NULL. SUPPLENTE
        // gives TD.
        const QVariantMap g = member(QStringLiteral("CF = 'GLLPRI60A01A001B'"));
        QVERIFY(g.value("NDATA").isNull());   // 9 characters
        QVERIFY(g.value("ISCDATA").isNull()); // 11 characters
        QCOMPARE(g.value("RUOLO").toString(), QStringLiteral("TD"));
        QVERIFY(g.value("PAGANTE").isNull()); // "SI" is not "Sì"
        const QVariantMap m = member(QStringLiteral("CF = 'MRNLSS90A41A001C'"));
        QVERIFY(m.value("RUOLO").isNull()); // "docente" in lower case names no role
        QCOMPARE(m.value("PAGANTE").toString(), QStringLiteral("NO"));

        // The member view is the default one again, recounted.
        QCOMPARE(m_dm->ISC.sql(), QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL ORDER BY COGN, NOME"));
        QCOMPARE(m_recounts, 1);
        QCOMPARE(m_dm->ISC.recordCount(), 6);
    }

    void registeredCodesAreLookedUpExactly()
    {
        // Codes are matched exactly against all stored rows: the hidden member counts as
        // registered, while a lower-case copy of ROSSI's code does not. A code repeated in the
        // file is inserted only once, from its first row.
        setGrid({
            row({{1, "NSCNNA80A41G113Z"}, {2, "Nascosta"}, {3, "Anna"}}),  // a hidden member: registered
            row({{1, "rssmra70t25g113x"}, {2, "Rossi"}, {3, "Minuscolo"}}), // lower case: not registered
            row({{1, "DPPCDC85B02H501Q"}, {2, "Doppio"}, {3, "Uno"}}),
            row({{1, "DPPCDC85B02H501Q"}, {2, "Doppio"}, {3, "Due"}}),      // twice in the file
            row({{1, "RSSMRA70T25G113X"}, {2, "Rossi"}, {3, "Mario"}}),
        });
        run(0);
        QCOMPARE(m_lines, (QStringList{"+ Rossi Minuscolo", "+ Doppio Uno"}));
        QCOMPARE(count(QStringLiteral("CF = 'NSCNNA80A41G113Z'")), 1);
        QCOMPARE(member(QStringLiteral("CF = 'rssmra70t25g113x'")).value("NOME").toString(), QStringLiteral("MINUSCOLO"));
        QCOMPARE(count(QStringLiteral("CF STARTING WITH 'DPPCDC'")), 1);
        QCOMPARE(count(QStringLiteral("CF = 'RSSMRA70T25G113X'")), 1);
    }

    void anErrorStopsTheRunAndKeepsWhatWasInserted()
    {
        // Row 2's date cannot be converted, so the run stops there with a ConversionError naming
        // the value and the row.
        setGrid({
            row({{1, "BNCNCL81A41B354Y"}, {2, "Bianchi"}, {3, "Uno"}}),
            row({{1, "GLLPRI60A01A001B"}, {2, "Gialli"}, {3, "Due"}, {4, "25/12/1970"}}),
            row({{1, "MRNLSS90A41A001C"}, {2, "Marroni"}, {3, "Tre"}}),
        });
        try {
            run(0);
            QFAIL("the run should have stopped");
        } catch (const ConversionError &e) {
            QCOMPARE(e.message(), QStringLiteral("\"25/12/1970\" non è una data valida (riga 2 del file)"));
        }
        // Bianchi, inserted before the failure, stays in the table; the rows after it never
        // arrive.
        QCOMPARE(count(QStringLiteral("CF = 'BNCNCL81A41B354Y'")), 1);
        QCOMPARE(count(QStringLiteral("CF IN ('GLLPRI60A01A001B', 'MRNLSS90A41A001C')")), 0);
        // The end of the run happened all the same.
        QCOMPARE(m_finished, 2);
        QCOMPARE(m_recounts, 1);
        QVERIFY(m_dm->ISC.isActive());
    }

    void answeringNoChangesNothing()
    {
        // Without a scripted answer the question is declined, so only the four seed rows remain
        // and finished is never called.
        setGrid({row({{1, "BNCNCL81A41B354Y"}}), row({{1, "GLLPRI60A01A001B"}})});
        ImportActions::run(0, *m_dm, m_grid, m_hooks); // no answer scripted: "No"
        QCOMPARE(count(QStringLiteral("1 = 1")), 4);
        QCOMPARE(m_finished, -1);
    }

    void updateRewritesWhatChangesOverTime()
    {
        // Codes are trimmed before matching. The first row matches nobody, the second updates
        // ROSSI, and the third is ignored because the first matching row wins. Row 4 matches
        // nobody, and row 5 matches VERDI despite the spaces stored around its code. NASCOSTA is
        // not in the view and stays unchanged.
        setGrid({
            row({{1, " RSSMRA70T45G113X "}, {2, "Altro"}, {3, "Primo"}}), // no such member
            row({{1, " RSSMRA70T25G113X"}, {2, "Rossi"}, {3, "Mario Luigi"}, {4, "1970-1-25"}, {7, "2019-09-01"},
                 {9, "LICEO"}, {10, "A012"}, {11, "docente scuola superiore"}, {12, "ALTRO"}, {13, "SI"},
                 {14, "cagliari"}, {15, "CA"}, {16, "Via Dante"}, {17, "3/B"}, {18, "09100"}, {21, "m@x.it"}}),
            row({{1, "RSSMRA70T25G113X"}, {2, "Secondo"}, {3, "Riga"}}), // the first matching row wins
            row({{1, "VRDLCU75C45F205K"}, {2, "Verdi"}, {3, "Luca"}}),
            row({{1, "VRDLCU75C05F205K"}, {2, "Verdi"}, {3, "Luca"}, {11, "DOCENTE ELEMENTARE SUPERIORE"}, {13, "Sì"}}),
            row({{1, "NSCNNA80A41G113Z"}, {2, "Nascosta"}, {3, "Cambiata"}}), // hidden: not in the view
        });
        run(1);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Procedere con l'aggiornamento dati degli iscritti già registrati?\n\r\n\r"
                                                        "N.B. Saranno aggiornati quei dati, che possono cambiare nel tempo, degli "
                                                        "iscritti con lo stesso CF."));
        QCOMPARE(m_title, QStringLiteral("Iscritti aggiornati"));
        // Three members are shown, because the hidden one is left out of the view.
        QCOMPARE(m_rowCount, 3); // the shown members
        QCOMPARE(m_lines, (QStringList{"* Rossi Mario Luigi", "* Verdi Luca"}));
        QCOMPARE(m_finished, 2);

        // For ROSSI, the 9-character birth date, the lower-case qualification's role and the "SI"
        // payer value leave the old values in place. The registration date, ente, comune and
        // address are replaced.
        const QVariantMap r = member(QStringLiteral("CF = 'RSSMRA70T25G113X'"));
        QCOMPARE(r.value("NOME").toString(), QStringLiteral("MARIO LUIGI"));
        QCOMPARE(r.value("SESSO").toString(), QStringLiteral("M"));
        QCOMPARE(r.value("NDATA").toDate(), QDate(1970, 12, 25));   // 9 characters: unchanged
        QCOMPARE(r.value("ISCDATA").toDate(), QDate(2019, 9, 1));
        QCOMPARE(r.value("RUOLO").toString(), QStringLiteral("NT")); // lower case: unchanged
        QCOMPARE(r.value("PAGANTE").toString(), QStringLiteral("NO"));          // "SI": unchanged
        QCOMPARE(r.value("GRADO").toString(), QStringLiteral("INFANZIA"));      // kept whatever the file says
        // The qualification is stored as written, without upper-casing.
        QCOMPARE(r.value("QUALIFICA").toString(), QStringLiteral("docente scuola superiore"));
        QCOMPARE(r.value("ENTE").toString(), QStringLiteral("ALTRO"));
        QCOMPARE(r.value("RCOM").toString(), QStringLiteral("CAGLIARI"));
        QCOMPARE(r.value("IND").toString(), QStringLiteral("Via Dante 3/B"));
        QCOMPARE(r.value("CAP").toString(), QStringLiteral("09170")); // never updated
        QCOMPARE(r.value("EMAIL").toString(), QStringLiteral("m@x.it"));
        QCOMPARE(r.value("TEL").toString(), QString());

        const QVariantMap v = member(QStringLiteral("COGN = 'VERDI'"));
        // VERDI's NULL GRADO is filled from the qualification, and "Sì" sets PAGANTE. The stored
        // code keeps its spaces because the update never writes CF.
        QCOMPARE(v.value("GRADO").toString(), QStringLiteral("SECONDARIA II GRADO"));
        QCOMPARE(v.value("SESSO").toString(), QStringLiteral("M"));
        QCOMPARE(v.value("PAGANTE").toString(), QStringLiteral("SI"));
        QCOMPARE(v.value("CF").toString(), QStringLiteral(" VRDLCU75C05F205K ")); // never written
        QCOMPARE(member(QStringLiteral("NAS = 'N'")).value("NOME").toString(), QStringLiteral("ANNA"));
    }

    void updateStoppedByABadCodeKeepsTheFieldsAlreadyWritten()
    {
        // ROSSI's code is changed to one the update fails to convert. The empty second row only
        // makes the grid two data rows long.
        m_db->exec({QStringLiteral("UPDATE ISC SET CF = 'RSSMRA70TXXG113X' WHERE COGN = 'ROSSI'")});
        setGrid({row({{1, "RSSMRA70TXXG113X"}, {2, "Rossini"}, {3, "Gioachino"}, {14, "Pesaro"}}), row({})});
        QVERIFY_THROWS_EXCEPTION(ConversionError, run(1));
        const QVariantMap r = member(QStringLiteral("CF = 'RSSMRA70TXXG113X'"));
        // Fields written before the failure stay written.
        QCOMPARE(r.value("COGN").toString(), QStringLiteral("ROSSINI"));
        QCOMPARE(r.value("RCOM").toString(), QString()); // written after the failing field: never reached
        // After the failure the dataset is back in Browse and finished is still called, with 0.
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
        QCOMPARE(m_finished, 0);
    }

    void roleUpdateSetsTDWhereTheQualificationIsNoDocente()
    {
        // All three rows carry ROSSI's code, the last one with a trailing space. Only a
        // qualification without DOCENTE sets TD, and ROSSI is reported once. Hidden members are
        // updated too; VERDI's DOCENTE row leaves its role NULL.
        setGrid({
            row({{1, "RSSMRA70T25G113X"}, {11, "DOCENTE"}}),
            row({{1, "RSSMRA70T25G113X"}, {11, ""}}),
            row({{1, "RSSMRA70T25G113X "}, {11, "ASSISTENTE AMMINISTRATIVO"}}), // the walk goes on to here
            row({{1, "NSCNNA80A41G113Z"}, {11, "SUPPLENTE"}}),                 // hidden members too
            row({{1, "VRDLCU75C05F205K"}, {11, "DOCENTE"}}),
        });
        // Starting from the default view shows that the role update switches to the view of all
        // members.
        m_dm->ISC.open(ImportRun::kDefaultMemberView);
        // A marker value checks that this action never calls the rowCount hook.
        m_rowCount = 77;
        run(9);
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Procedere con l'aggiornamento dati degli iscritti già registrati?\n\r\n\r"
                                                        "N.B. Saranno aggiornati i dati degli iscritti con stesso CF relativi a: "
                                                        "stato e ruolo."));
        QCOMPARE(m_lines, (QStringList{"D NASCOSTA ANNA", "D ROSSI MARIO"}));
        QCOMPARE(m_rowCount, 77); // left as it was
        QCOMPARE(member(QStringLiteral("COGN = 'ROSSI'")).value("RUOLO").toString(), QStringLiteral("TD"));
        QCOMPARE(member(QStringLiteral("COGN = 'NASCOSTA'")).value("RUOLO").toString(), QStringLiteral("TD"));
        QVERIFY(member(QStringLiteral("COGN = 'VERDI'")).value("RUOLO").isNull());
        QCOMPARE(m_dm->ISC.sql(), ImportRun::kAllMembers); // hidden members stay shown
        // All four seed rows are counted, including the hidden one.
        QCOMPARE(m_dm->ISC.recordCount(), 4);
    }
};

QTEST_GUILESS_MAIN(TestNationalImport)
#include "tst_nationalimport_db.moc"
