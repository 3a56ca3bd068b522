// The member form's tax-code commands on a real member database and a copy of the
// municipality directory: computing and storing a member's code, and reading birth data
// back out of a stored code, each checked by reading the member table back.
#include "app/OrviaError.h"
#include "app/SilentAbort.h"
#include "data/DbError.h"
#include "data/Tdm.h"
#include "record/MemberTaxCode.h"
#include "support/ProgramFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Passed to CFInverso so that two-digit years resolve the same way on any day. With a 2024 date,
// year digits 24 give 2024, while 25 give 1925.
const QDate kToday(2024, 6, 1);
// The exact warning that every mandatoryData row expects.
const QString kMandatoryText = QStringLiteral("Compila tutti i dati obbligatori:\n\rcognome, nome, sesso, data e comune di nascita.");

} // namespace

// Each slot gets a fresh program folder holding a copy of the municipality directory, a fresh
// member database and an unopened data module. member() inserts the single member, ID 1, and opens
// the member table.
class TestMemberTaxCode : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Tdm> m_dm;

    // Reads member 1 straight from the database. Text is trimmed before comparing, so trailing
    // blanks in the stored value don't count. Null and non-text values are returned untouched, so
    // the isNull and toDate checks still work.
    QVariant stored(const QString &field)
    {
        const QVariant v = m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID=1").arg(field));
        return (v.isNull() || v.userType() != QMetaType::QString) ? v : QVariant(v.toString().trimmed());
    }

    // The one member of the test, as the form shows it.
    void member(const QString &values)
    {
        // values fills seven columns in this order: COGN, NOME, SESSO, NDATA, NCOM, NPROV, CF. The
        // member table is opened only after the insert, so the dataset shows this row; the
        // municipality directory is not opened here.
        m_db->exec({QStringLiteral("INSERT INTO ISC (ID, COGN, NOME, SESSO, NDATA, NCOM, NPROV, CF) VALUES (1, ") + values
                    + QLatin1Char(')')});
        m_dm->setMemberDatabase(m_db->location());
        m_dm->ISC.open();
    }

    // The values follow FormData's member order: sex, birth municipality, name, surname, birth
    // date. The municipality keeps a trailing blank and still matches the directory, whereas a
    // change of letter case in municipalityMustMatchExactly does not.
    static MemberTaxCode::FormData rossi()
    {
        return {QStringLiteral("M"), QStringLiteral("ORISTANO "), QStringLiteral("MARIO"), QStringLiteral("ROSSI"),
                QDate(1975, 6, 15)};
    }

private Q_SLOTS:
    // The folder must be ready before anything else; missingDirectoryIsADatabaseError removes the
    // directory file from it.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        QVERIFY(m_folder->ready());
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_db = std::make_unique<TestDatabase>();
        m_db->create();
        m_dm = std::make_unique<Tdm>();
    }

    // Released in reverse order of creation, so the data module goes before the database it was
    // opened on.
    void cleanup()
    {
        m_dm.reset();
        m_db.reset();
        m_dialogs.reset();
        m_folder.reset();
    }

    void computesAndStoresTheCode()
    {
        // An old code and province are overwritten without asking; the birth data stay as typed.
        member(QStringLiteral("'ROSSI', 'MARIO', 'M', '1975-06-15', 'ORISTANO ', 'CA', 'VECCHIOCODICE'"));
        // With false, the command ends on the one information note checked below; with true, as
        // for the woman further down, no dialog is shown.
        MemberTaxCode(*m_dm).CalcolaCF(rossi(), false);

        QCOMPARE(stored("CF").toString(), QStringLiteral("RSSMRA75H15G113V"));
        // The old province CA is replaced by the directory's OR without asking.
        QCOMPARE(stored("NPROV").toString(), QStringLiteral("OR"));
        QCOMPARE(stored("NCOM").toString(), QStringLiteral("ORISTANO"));
        QCOMPARE(stored("NDATA").toDate(), QDate(1975, 6, 15));
        QCOMPARE(stored("SESSO").toString(), QStringLiteral("M"));
        // The dataset shows the new code, is back in Browse and has nothing pending. The code was
        // therefore saved, not just placed in the form.
        QCOMPARE(m_dm->ISC.text(QStringLiteral("CF")), QStringLiteral("RSSMRA75H15G113V"));
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
        QVERIFY(!m_dm->ISC.updatesPending());

        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: calcolo del codice fiscale"));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Information);
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("N.B. Il C.F. calcolato è corretto dal punto di vista formale.\n\rPotrebbe però non "
                                "corrispondere a quello fornito dall'Agenzia delle Entrate che lo modifica "
                                "arbitrariamente nei casi di omocodia."));

        // A woman, without the closing note.
        MemberTaxCode::FormData woman = rossi();
        woman.sesso = QStringLiteral("F");
        m_dialogs->clear();
        // Changing only the sex changes the stored code. The first call already saved a code, and
        // this call overwrites it.
        MemberTaxCode(*m_dm).CalcolaCF(woman, true);
        QCOMPARE(stored("CF").toString(), QStringLiteral("RSSMRA75H55G113Z"));
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void municipalityMustMatchExactly()
    {
        member(QStringLiteral("'ROSSI', 'MARIO', 'M', '1975-06-15', 'Oristano', 'CA', NULL"));
        MemberTaxCode::FormData form = rossi();
        form.ncom = QStringLiteral("Oristano");
        // A directory name in capitals does not match 'Oristano'. The warning is shown, no
        // exception is thrown, and neither the code nor the province is written.
        MemberTaxCode(*m_dm).CalcolaCF(form, true);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica del comune di nascita"));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Nessuna corrispondenza con il comune di nascita.\n\r"
                                                        "Controlla che il comune di nascita inserito sia esatto."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Warning);
        QVERIFY(stored("CF").isNull());
        QCOMPARE(stored("NPROV").toString(), QStringLiteral("CA"));
    }

    void mandatoryData_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Each row blanks or spoils one mandatory field, and every row ends in the same warning
        // and a SilentAbort.
        QTest::newRow("no sex") << "sesso" << "";
        // A lowercase m is refused as well, so letter case counts for the sex.
        QTest::newRow("sex other than M or F") << "sesso" << "m";
        QTest::newRow("no municipality") << "ncom" << "";
        QTest::newRow("no name") << "nome" << "";
        QTest::newRow("no surname") << "cogn" << "";
        QTest::newRow("no birth date") << "ndata" << "";
    }

    void mandatoryData()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        member(QStringLiteral("'ROSSI', 'MARIO', 'M', '1975-06-15', 'ORISTANO', NULL, NULL"));
        MemberTaxCode::FormData form = rossi();
        // The value column applies to the text fields; for the birth-date row, the date is simply
        // made invalid.
        if (field == QLatin1String("sesso"))
            form.sesso = value;
        else if (field == QLatin1String("ncom"))
            form.ncom = value;
        else if (field == QLatin1String("nome"))
            form.nome = value;
        else if (field == QLatin1String("cogn"))
            form.cogn = value;
        else
            form.ndata = QDate();
        QVERIFY_THROWS_EXCEPTION(SilentAbort, MemberTaxCode(*m_dm).CalcolaCF(form, false));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica dati obbligatori"));
        QCOMPARE(m_dialogs->last().text, kMandatoryText);
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Warning);
        QVERIFY(stored("CF").isNull());
        QVERIFY(!m_dm->ConnComuni.isConnected()); // refused before the directory is opened
    }

    // A year of fewer than four digits leaves a code one character short: it is stored,
    // and the operator is told.
    void aCodeOfTheWrongLengthIsReported()
    {
        member(QStringLiteral("'ROSSI', 'MARIO', 'M', NULL, 'ORISTANO', NULL, NULL"));
        MemberTaxCode::FormData form = rossi();
        // Year 999 has three digits, so the computed code is 15 characters instead of 16. The code
        // is still stored, then the error dialog is shown and SilentAbort is thrown.
        form.ndata = QDate(999, 6, 15);
        QVERIFY_THROWS_EXCEPTION(SilentAbort, MemberTaxCode(*m_dm).CalcolaCF(form, false));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: verifica del codice fiscale"));
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Errore nel calcolo del codice fiscale,\n\rControlla i dati obbligatori inseriti."));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Error);
        QCOMPARE(stored("CF").toString().size(), 15);
    }

    void decodesAValidCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("municipality");
        QTest::addColumn<QString>("province");
        QTest::newRow("woman born in Oristano") << "RSSMRA75H55G113Z" << QDate(1975, 6, 15) << "F" << "ORISTANO" << "OR";
        // A birth abroad yields the country as the municipality and EE as the province.
        QTest::newRow("man born abroad") << "RSSMRA75H15Z404X" << QDate(1975, 6, 15) << "M" << "STATI UNITI D'AMERICA" << "EE";
        // A code missing from the directory: date and sex only.
        QTest::newRow("unknown municipality") << "BNCNNA80A41Z999V" << QDate(1980, 1, 1) << "F" << "VECCHIO" << "CA";
        // These two rows pin the choice of century against kToday.
        QTest::newRow("this year's digits") << "RSSMRA24A01G113X" << QDate(2024, 1, 1) << "M" << "ORISTANO" << "OR";
        QTest::newRow("next year's digits") << "RSSMRA25A01G113X" << QDate(1925, 1, 1) << "M" << "ORISTANO" << "OR";
    }

    void decodesAValidCode()
    {
        QFETCH(QString, code);
        QFETCH(QDate, born);
        QFETCH(QString, sex);
        QFETCH(QString, municipality);
        QFETCH(QString, province);
        // The member starts with no sex or birth date and with an old municipality and province,
        // so each expected value has to come from the code.
        member(QStringLiteral("'ROSSI', 'MARIA', NULL, NULL, 'VECCHIO', 'CA', '%1'").arg(code));
        // A code that decodes writes the date, sex, municipality and province without any dialog.
        MemberTaxCode(*m_dm).CFInverso(kToday);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(stored("NDATA").toDate(), born);
        QCOMPARE(stored("SESSO").toString(), sex);
        QCOMPARE(stored("NCOM").toString(), municipality);
        QCOMPARE(stored("NPROV").toString(), province);
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
    }

    // Year characters that are a number without being two digits make no date: nothing is written.
    void damagedYearWritesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("minus one") << "RSSMRA-1H55G113X";
        QTest::newRow("blank and digit") << "RSSMRA 5H55G113X";
        // In these two rows the year is fine, but the day or the month makes no valid date; the
        // outcome is the same.
        QTest::newRow("31 June") << "RSSMRA75H31G113X";
        QTest::newRow("month letter not in the table") << "RSSMRA75F15G113X";
    }

    void damagedYearWritesNothing()
    {
        QFETCH(QString, code);
        member(QStringLiteral("'ROSSI', 'MARIA', NULL, NULL, 'VECCHIO', 'CA', '%1'").arg(code));
        MemberTaxCode(*m_dm).CFInverso(kToday);
        QVERIFY(m_dialogs->shown.isEmpty());
        QVERIFY(stored("NDATA").isNull());
        QVERIFY(stored("SESSO").isNull());
        QCOMPARE(stored("NCOM").toString(), QStringLiteral("VECCHIO"));
        QCOMPARE(stored("NPROV").toString(), QStringLiteral("CA"));
    }

    // A day that is no number is a conversion error, raised after the final save: a change the
    // operator was making on the form is saved all the same.
    void hyphenInTheDaySavesThenFails()
    {
        member(QStringLiteral("'ROSSI', 'MARIA', NULL, NULL, 'VECCHIO', 'CA', 'RSSMRA75H5-G113X'"));
        // The form holds an unsaved note when the command starts. The note is expected in the
        // table afterwards, because the save runs before the conversion error is raised.
        m_dm->ISC.edit();
        m_dm->ISC.setValue(QStringLiteral("NOTE"), QStringLiteral("scritta nel modulo"));
        try {
            MemberTaxCode(*m_dm).CFInverso(kToday);
            QFAIL("no conversion error");
        } catch (const ConversionError &e) {
            // The message quotes the two day characters that failed to convert.
            QCOMPARE(e.message(), QStringLiteral("'5-' non è un valore intero valido"));
        }
        QCOMPARE(stored("NOTE").toString(), QStringLiteral("scritta nel modulo"));
        QVERIFY(stored("NDATA").isNull());
        QVERIFY(stored("SESSO").isNull());
        QCOMPARE(m_dm->ISC.state(), Dataset::State::Browse);
        QVERIFY(!m_dm->ISC.updatesPending());
    }

    void wrongShapeIsAsked_data()
    {
        QTest::addColumn<QString>("code"); // SQL literal
        QTest::addColumn<QString>("shown");
        // Says whether the scripted answer to the question is Yes.
        QTest::addColumn<bool>("yes");
        QTest::newRow("lower case, No") << "'rssmra75h55g113z'" << "rssmra75h55g113z" << false;
        QTest::newRow("lower case, Yes") << "'rssmra75h55g113z'" << "rssmra75h55g113z" << true;
        QTest::newRow("no code") << "NULL" << "" << false;
    }

    void wrongShapeIsAsked()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(bool, yes);
        member(QStringLiteral("'ROSSI', 'MARIA', NULL, NULL, 'VECCHIO', 'CA', %1").arg(code));
        // Only the Yes row scripts an answer; without one, the question ends in SilentAbort.
        if (yes)
            m_dialogs->answer(Dialogs::Answer::Yes);
        MemberTaxCode taxCode(*m_dm);
        // With Yes the command returns normally, yet no birth date is expected to be written for a
        // lowercase code either way.
        if (yes)
            taxCode.CFInverso(kToday);
        else
            QVERIFY_THROWS_EXCEPTION(SilentAbort, taxCode.CFInverso(kToday));
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QStringLiteral("Orvia Nova: richiesta di conferma"));
        // The question names the stored code, which is empty when CF is NULL, followed by the
        // member's surname and name.
        QCOMPARE(m_dialogs->last().text,
                 QStringLiteral("Il codice fiscale * %1 * di ROSSI MARIA non è valido. \n\rVuoi continuare?").arg(shown));
        QCOMPARE(m_dialogs->last().icon, Dialogs::Icon::Question);
        QCOMPARE(m_dialogs->last().buttons, Dialogs::Buttons::YesNo);
        QVERIFY(stored("NDATA").isNull());
        QCOMPARE(stored("NCOM").toString(), QStringLiteral("VECCHIO"));
    }

    // With NOME NULL, the member's description is left out entirely. This leaves two blanks
    // between the closing asterisk and the word non.
    void descriptionNeedsBothNames()
    {
        member(QStringLiteral("'ROSSI', NULL, NULL, NULL, NULL, NULL, 'X'"));
        QVERIFY_THROWS_EXCEPTION(SilentAbort, MemberTaxCode(*m_dm).CFInverso(kToday));
        QCOMPARE(m_dialogs->last().text, QStringLiteral("Il codice fiscale * X *  non è valido. \n\rVuoi continuare?"));
    }

    void missingDirectoryIsADatabaseError()
    {
        member(QStringLiteral("'ROSSI', 'MARIA', NULL, NULL, 'VECCHIO', 'CA', 'RSSMRA75H55G113Z'"));
        // Without the directory file, both commands are expected to throw DbError and show no
        // dialog. CalcolaCF gets valid data here, so the failure comes from the directory, not
        // from the mandatory check.
        QVERIFY(QFile::remove(m_folder->municipalityFile()));
        QVERIFY_THROWS_EXCEPTION(DbError, MemberTaxCode(*m_dm).CFInverso(kToday));
        QVERIFY_THROWS_EXCEPTION(DbError, MemberTaxCode(*m_dm).CalcolaCF(rossi(), true));
        QVERIFY(m_dialogs->shown.isEmpty());
        QVERIFY(stored("NDATA").isNull());
        // The stored code is not overwritten.
        QVERIFY(stored("CF").toString() == QStringLiteral("RSSMRA75H55G113Z"));
    }
};

QTEST_GUILESS_MAIN(TestMemberTaxCode)

#include "tst_membertaxcode_db.moc"
