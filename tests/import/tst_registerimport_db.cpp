/*
 * Runs ImportActions with codes 4, 5 and 6 against a member database created fresh for each test,
 * then checks the result by reading the tables back over a connection of its own. Each test fills
 * the staging grid with a numbered header and data rows, scripts the confirmation answer and runs
 * the import. It then compares rows of SQL text, the progress lines and the count passed to the
 * finished hook. The hooks are set once and write into fields that init resets. cleanup drops the
 * data module before the database it points at.
 */
#include "app/AppConfig.h"
#include "data/Tdm.h"
#include "import/ImportActions.h"
#include "import/StagingModel.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The other-format member import and the school and class imports against a real
// member database, checked by reading the tables back.
class TestRegisterImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Created and seeded in init, so every test starts from the same three seeded rows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;
    StagingModel m_grid;
    QStringList m_lines;
    // The value -1 means the finished hook has not been called in the current test.
    int m_finished = -1;
    ImportHooks m_hooks;

    // Row 0 becomes the header "1" to "n", and the given rows follow from row 1, below the header.
    void setGrid(int columns, const QList<QStringList> &rows)
    {
        StagingTable t(columns, 1);
        t.numberHeader();
        for (int i = 0; i < rows.size(); ++i)
            t.setRow(i + 1, rows.at(i));
        m_grid.setTable(t);
    }

    void run(int code)
    {
        // The Yes answer is queued before the run, so the confirmation dialog shown by the school
        // and class imports is answered Yes.
        m_dialogs->answer(Dialogs::Answer::Yes);
        ImportActions::run(code, *m_dm, m_grid, m_hooks);
    }

    // Rows of a statement, one text per row, the columns joined with "|" (null as "-");
    // fixed-length columns are read through TRIM, as they come back padded.
    QStringList rows(const QString &sql)
    {
        // This connection is separate from the data module's, so the reads do not go through its
        // datasets.
        Connection c(QStringLiteral("check"));
        c.setParams(m_db->location(), AppConfig::dbUser(), AppConfig::dbPassword());
        c.connect();
        QStringList out;
        {
            // The query lives in its own block so that it is destroyed before the connection is
            // closed.
            QSqlQuery q(c.db());
            // A failed statement comes back as a single "(error)" row. No expected list contains
            // that row, so the comparison fails and shows it.
            if (!q.exec(sql))
                return {QStringLiteral("(error)")};
            while (q.next()) {
                QStringList cols;
                for (int i = 0; i < q.record().count(); ++i)
                    cols << (q.isNull(i) ? QStringLiteral("-") : q.value(i).toString());
                out << cols.join(QLatin1Char('|'));
            }
        }
        c.disconnect();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The hooks capture this and are set only once, while init clears the fields they fill.
        m_hooks.clearLines = [this] { m_lines.clear(); };
        m_hooks.line = [this](const QString &l) { m_lines << l; };
        m_hooks.finished = [this](int n) { m_finished = n; };
    }

    void init()
    {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        // Seeds a hidden member whose tax code the member file repeats, plus one old school and
        // one old class that the replacing imports must remove.
        m_db->exec({
            QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NAS) VALUES ('NASCOSTA', 'ANNA', 'NSCNNA80A41G113Z', 'N')"),
            QStringLiteral("INSERT INTO SCU (ID, NOME, COD) VALUES (1, 'VECCHIA', 'C')"),
            QStringLiteral("INSERT INTO CLA (SIDI, GRA, DEN) VALUES ('Z999', '1', 'VECCHIA')"),
        });
        m_dm = std::make_unique<Tdm>();
        m_dm->setMemberDatabase(m_db->location());
        m_lines.clear();
        m_finished = -1;
    }

    void cleanup()
    {
        // Resets run in the reverse order of creation in init, so the data module is gone before
        // its database.
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
    }

    void otherFormatImportsMembersAsFuturaMemoria()
    {
        // Builds a 15-cell row that is empty wherever no cell is given.
        auto row = [](const QMap<int, QString> &cells) {
            QStringList r;
            for (int c = 0; c < 15; ++c)
                r << cells.value(c);
            return r;
        };
        setGrid(15, {
            row({{0, "Bianchi"}, {1, "Nicolò"}, {2, " 333 1234567 "}, {3, "0783 1"}, {5, "Prim"}, {6, " Cagliari "},
                 {7, " Via Roma 1 "}, {10, "BNCNCL81A41B354YZ"}, {11, " nota "}, {12, "due"}, {13, ""}, {14, "quattro"}}),
            row({{0, "Gialli"}, {1, "Piero"}, {5, "inf"}, {10, "GLLPRI60A01A001B"}}),
            row({{0, "Gialli"}, {1, "Bis"}, {10, "GLLPRI60A01A001B"}}),  // twice in the file
            row({{0, "Nascosta"}, {1, "Anna"}, {10, "NSCNNA80A41G113Z"}}), // registered, hidden
            row({{0, "Senza"}, {1, "Codice"}, {10, "   "}}),
        });
        // Of the five rows, only two are added. The second Gialli repeats a code already in the
        // file, Nascosta is already registered though hidden, and the row whose code is only
        // blanks is skipped.
        run(4);
        QCOMPARE(m_lines, (QStringList{"+ Bianchi Nicolò", "+ Gialli Piero"}));
        QCOMPARE(m_finished, 2);
        // Surname and name are stored in capitals, while the phone and place cells are trimmed.
        // The grade cell becomes a grade name, and every added row gets OR, FM and NO in RPROV,
        // RUOLO and PAGANTE.
        QCOMPARE(rows(QStringLiteral("SELECT CF, COGN, NOME, CELL, TEL, GRADO, RCOM, IND, NOTE, TRIM(RPROV), TRIM(RUOLO), TRIM(PAGANTE), NDATA "
                                     "FROM ISC WHERE COGN <> 'NASCOSTA' ORDER BY COGN")),
                 (QStringList{
                     // The 17-character code is stored cut to 16; notes joined with blanks.
                     "BNCNCL81A41B354Y|BIANCHI|NICOLÒ|333 1234567|0783 1|PRIMARIA|Cagliari|Via Roma 1|nota due  quattro|OR|FM|NO|-",
                     // "inf" gives an empty grade; four empty note cells still leave their three blanks.
                     "GLLPRI60A01A001B|GIALLI|PIERO||||||   |OR|FM|NO|-",
                 }));
        // Only the date part of MODDATA2 is compared, and it must be the day the test runs.
        QCOMPARE(rows(QStringLiteral("SELECT CAST(MODDATA2 AS VARCHAR(10)) FROM ISC WHERE COGN = 'GIALLI'")),
                 QStringList{QDate::currentDate().toString(Qt::ISODate)});
        // After the import the ISC dataset is reopened on the whole table, which holds three rows
        // including the hidden one.
        QCOMPARE(m_dm->ISC.sql(), QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME"));
        QCOMPARE(m_dm->ISC.recordCount(), 3);
    }

    void schoolsAreReplacedAndNumberedByTheirRows()
    {
        setGrid(8, {
            {"IC", "ORISTANO", "IC ORISTANO 1", "VIA ROMA", "0783", "a@b.it", "ROSSI", ""},
            {"", "SALTATA"},
            {"  ", "CABRAS", "SOLO BLANK"}, // only blanks: still imported
            {"LICEO", "ORISTANO", "LICEO MOSSA"},
        });
        // Code 5 asks for confirmation first, and the scripted Yes lets it delete the old school
        // before importing.
        run(5);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: conferma cancellazione dati"));
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Attenzione, il processo di importazione cancellerà in modo irreversibile tutte le scuole "
                                "attualmente registrate.\n\r\n\rSicuro di voler procedere?"));
        // Each identifier is the file row number, so row 2, skipped because its first cell is
        // empty, leaves a gap. Missing text cells are stored empty, and COD, UFF and PEC stay
        // null.
        QCOMPARE(rows(QStringLiteral("SELECT ID, TIPO, COMUNE, NOME, IND, TEL, MAIL, DS, DSREG, COD, UFF, PEC FROM SCU ORDER BY ID")),
                 (QStringList{"1|IC|ORISTANO|IC ORISTANO 1|VIA ROMA|0783|a@b.it|ROSSI||-|-|-",
                              "3|  |CABRAS|SOLO BLANK||||||-|-|-", "4|LICEO|ORISTANO|LICEO MOSSA||||||-|-|-"}));
        // The school import reports no progress lines.
        QVERIFY(m_lines.isEmpty());
        // The next school added by hand gets a free identifier.
        m_dm->SCU.append();
        // Three schools are stored here, as in the next test, and in both tests the next
        // identifier is 5.
        QCOMPARE(m_dm->SCU.value(QStringLiteral("ID")).toInt(), 5);
        m_dm->SCU.cancel();
    }

    void withoutSkippedRowsTheNextSchoolGetsNPlusTwo()
    {
        setGrid(8, {{"IC", "A"}, {"IC", "B"}, {"IC", "C"}});
        run(5);
        QCOMPARE(rows(QStringLiteral("SELECT ID FROM SCU ORDER BY ID")), (QStringList{"1", "2", "3"}));
        m_dm->SCU.append();
        QCOMPARE(m_dm->SCU.value(QStringLiteral("ID")).toInt(), 5);
        m_dm->SCU.cancel();
    }

    void answeringNoDeletesNothing()
    {
        setGrid(8, {{"IC", "A"}, {"IC", "B"}});
        // No answer is scripted here, and neither import deletes or adds a row, as the single old
        // rows show.
        ImportActions::run(5, *m_dm, m_grid, m_hooks);
        ImportActions::run(6, *m_dm, m_grid, m_hooks);
        QCOMPARE(rows(QStringLiteral("SELECT NOME FROM SCU")), QStringList{"VECCHIA"});
        QCOMPARE(rows(QStringLiteral("SELECT DEN FROM CLA")), QStringList{"VECCHIA"});
    }

    void classesAreReplacedWithTheirGrades()
    {
        // The row with an empty code is skipped, and "I GRADO", "II GRADO" and "T" are stored as
        // 1, 2 and T.
        setGrid(3, {{"A001", "I GRADO", "ARTE"}, {"", "II GRADO", "saltata"}, {"A012", "II GRADO", "LETTERE"},
                    {"B003", "T", "LABORATORIO"}});
        run(6);
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Attenzione, il processo di importazione cancellerà in modo irreversibile tutte le classi "
                                "di concorso registrate.\n\r\n\rSicuro di voler procedere?"));
        QCOMPARE(rows(QStringLiteral("SELECT TRIM(SIDI), TRIM(GRA), DEN FROM CLA ORDER BY SIDI")),
                 (QStringList{"A001|1|ARTE", "A012|2|LETTERE", "B003|T|LABORATORIO"}));
    }

    void anUnknownGradeStopsTheClassImport()
    {
        // The grade is matched case-sensitively, so "i grado" on the second data row is unknown.
        setGrid(3, {{"A001", "I GRADO", "ARTE"}, {"A002", "i grado", "MINUSCOLO"}, {"A003", "T", "MAI"}});
        try {
            run(6);
            QFAIL("the run should have stopped");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::RequiredField);
            // The message names the file row, counting data rows from 1.
            QVERIFY2(e.message().endsWith(QStringLiteral("(riga 2 del file)")), qPrintable(e.message()));
        }
        // The deletion and the row imported before the bad one both remain after the import stops.
        QCOMPARE(rows(QStringLiteral("SELECT TRIM(SIDI) FROM CLA")), QStringList{"A001"}); // the old ones are gone
        // The dataset is left browsing, not part-way through an insert.
        QCOMPARE(m_dm->CLA.state(), Dataset::State::Browse);
    }
};

QTEST_GUILESS_MAIN(TestRegisterImport)
#include "tst_registerimport_db.moc"
