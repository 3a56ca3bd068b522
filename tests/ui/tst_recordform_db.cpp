// The member record form worked by the operator on the demo database: boxes bound to the
// member under the grid's cursor and their typing rules, the one-click commands, the value
// pickers and the competition-class list (each writing exactly its fields, committed), the
// colours of the coded fields, adding and deleting members, and the web credentials.
// Everything written is read back from the database, not from the dataset.
#include "data/MemberRecord.h"
#include "data/Tdm.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "data/DbError.h"
#include "ui/db/DBEdit.h"
#include "ui/db/DBMemo.h"
#include "ui/db/DBNavigator.h"
#include "ui/main/EntryBoxes.h"
#include "ui/main/Look.h"
#include "ui/main/TfMain.h"
#include "ui/main/WindowZoom.h"
#include "ui/record/RecordTab.h"

#include <QComboBox>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {
// The single member every test of this form works on. init() puts it on the form.
const int kMember = 7;         // the member the form works on
// Its full row is taken in init() and compared in cleanup(), so a command on kMember that also
// touched kOther fails the test.
const int kOther = 8;          // one whose row must never change by a command on kMember
// Inserted in initTestCase with only a surname, so it has eight digits and no given name.
const int kLongId = 12345678;  // an identifier of eight digits, without a given name
} // namespace

class TestRecordForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void boxesFollowTheGridsCursor();
    void typingRules_data();
    void typingRules();
    void oneClickCommands_data();
    void oneClickCommands();
    void statePicker_data();
    void statePicker();
    void rolePicker_data();
    void rolePicker();
    void gradePicker_data();
    void gradePicker();
    void townPickerOffersEachSchoolTownOnce();
    void pickerSavesWhatWasWrittenBeforeAFailure();
    void classList();
    void colours_data();
    void colours();
    void insertAndDelete();
    void generatedCredentials_data();
    void generatedCredentials();
    void credentialsOfAnEightDigitIdentifier();
    void credentialsClashKeepsTheOldOnes();
    void clearingCredentials();
    void withoutMembersNothingIsWritten();

private:
    Operator &op() { return m_w->op(); }
    RecordTab *tab() { return m_w->win().Tab2; }
    static QString at(const char *name) { return QStringLiteral("Tab2/") + QLatin1String(name); }

    // Unlike storedRow(), the value comes back as the database gives it, untrimmed and uncast.
    QVariant stored(int id, const QString &field) const
    {
        return m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID = %2").arg(field).arg(id));
    }
    // Every column of a member as the database holds it, as text (dates year first), in one query.
    QMap<QString, QVariant> storedRow(int id) const
    {
        QStringList columns;
        // Each column is cast to text, and a null becomes the marker '<null>'. In SQL,
        // concatenating a NULL makes the whole result NULL, so without the COALESCE one empty
        // column would blank the entire row.
        for (const FieldDef &f : Tdm::iscFields())
            columns << QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(250)), '<null>')").arg(f.name);
        // All columns are joined with character 31 into one string and split back, so a single
        // query returns the whole row. Part i belongs to the i-th field of Tdm::iscFields(); e.g.
        // "7", unit separator, "ROSSI" splits to ID 7 and COGN ROSSI.
        const QStringList values =
            m_db->scalar(QStringLiteral("SELECT %1 FROM ISC WHERE ID = %2")
                             .arg(columns.join(QStringLiteral(" || ASCII_CHAR(31) || ")))
                             .arg(id))
                .toString()
                .split(QChar(31));
        QMap<QString, QVariant> row;
        for (int i = 0; i < Tdm::iscFields().size(); ++i) {
            const QString v = values.value(i);
            // The marker turns back into a null QVariant, so callers can tell a NULL column from
            // an empty string.
            row.insert(Tdm::iscFields().at(i).name, v == QLatin1String("<null>") ? QVariant() : QVariant(v));
        }
        return row;
    }
    // The member's row changed in exactly these fields, to these values.
    void verifyWrote(const QMap<QString, QVariant> &before, const QVariantMap &expected, int id = kMember)
    {
        // Columns not named in expected must equal their value in before, so any write beyond the
        // expected fields fails.
        const QMap<QString, QVariant> after = storedRow(id);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QVariant want = expected.contains(it.key()) ? expected.value(it.key()) : it.value();
            const QVariant got = after.value(it.key());
            // Nullness must match exactly; text is compared trimmed. A failure names the column,
            // e.g. "STATO: null instead of Q".
            QVERIFY2(got.isNull() == want.isNull() && got.toString().trimmed() == want.toString().trimmed(),
                     qPrintable(QStringLiteral("%1: %2 instead of %3")
                                    .arg(it.key(), got.isNull() ? QStringLiteral("null") : got.toString(),
                                         want.isNull() ? QStringLiteral("null") : want.toString())));
        }
    }
    // Puts values into members behind the window's back, then shows them afresh.
    void store(const QString &sql)
    {
        m_db->exec({sql});
        dm->ISC.refresh();
    }
    bool showMember(int id) { return dm->ISC.locate(QStringLiteral("ID"), id); }
    // Scripts the answer the next question dialog will receive.
    void answer(Dialogs::Answer a) { m_w->dialogs().answer(a); }

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MemberWindow> m_w;
    // A snapshot of kOther, taken in init() and checked in cleanup(). Tests that change kOther on
    // purpose take it again after doing so.
    QMap<QString, QVariant> m_otherBefore;
};

void TestRecordForm::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    // One database serves the whole case, so tests share it. Each test that depends on particular
    // values first stores them with store().
    m_db = std::make_unique<TestDatabase>();
    m_db->create(300);
    m_db->exec({
        QStringLiteral("UPDATE ISC SET NAS = NULL, USN = NULL, PSW = NULL WHERE ID IN (7, 8, 9, 10, 11)"),
        QStringLiteral("INSERT INTO ISC (ID, COGN) VALUES (12345678, 'OTTOCIFRE')"),
        // Municipalities of schools typed by hand: the same town in other cases and with blanks.
        QStringLiteral("INSERT INTO SCU (ID, NOME, COMUNE) VALUES (901, 'SCUOLA UNO', 'Zeddiani ')"),
        QStringLiteral("INSERT INTO SCU (ID, NOME, COMUNE) VALUES (902, 'SCUOLA DUE', ' ZEDDIANI')"),
    });
}

void TestRecordForm::cleanupTestCase()
{
    // The window goes first, then the database, then the folder.
    m_w.reset();
    m_db.reset();
    m_folder.reset();
}

void TestRecordForm::init()
{
    // Each test gets a fresh window on the shared database, logged in and standing on kMember.
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
    QVERIFY(op().chooseTab(QStringLiteral("2. Scheda iscritto")));
    QVERIFY(showMember(kMember));
    // The snapshot is taken after the window has opened, so anything the window writes on opening
    // is not counted against later commands.
    m_otherBefore = storedRow(kOther);
}

void TestRecordForm::cleanup()
{
    // No command on the form's member ever reaches another one.
    if (m_db && !QTest::currentTestFailed())
        verifyWrote(m_otherBefore, {}, kOther);
    m_w.reset();
}

void TestRecordForm::boxesFollowTheGridsCursor()
{
    QCOMPARE(op().text(at("ID_ISC2")), QString::number(kMember));
    QCOMPARE(op().text(at("COGN")), stored(kMember, QStringLiteral("COGN")).toString());
    QVERIFY(showMember(kOther));
    QCOMPARE(op().text(at("ID_ISC2")), QString::number(kOther));
    QCOMPARE(op().text(at("NOME")), stored(kOther, QStringLiteral("NOME")).toString());
    // The school-town box shows the stored COMUNE without its blanks.
    QCOMPARE(op().text(at("SEDECOMUNE")), stored(kOther, QStringLiteral("COMUNE")).toString().trimmed());

    // The navigator has no insert or delete of its own; the strip's buttons do that.
    QVERIFY(!tab()->NavIscAdm->button(DBNavigator::Insert));
    QVERIFY(!tab()->NavIscAdm->button(DBNavigator::Delete));
    // Each of these boxes must refuse typing; a failure names the box.
    for (const char *readOnly : {"ID_ISC2", "NUMISC", "NAS", "SESSO", "PROV", "SEDECOMUNE", "QUALIFICA", "GRADO",
                                 "SETTORE", "RUOLO", "ENTE", "STATO", "PAGANTE", "CODMAT", "DENSIDI", "MAT"})
        QVERIFY2(op().find<DBEdit>(at(readOnly))->isReadOnly(), readOnly);
    // Focus colours: grey in a box the operator cannot type into, yellow where one can.
    QVERIFY(op().click(at("SESSO")));
    QCOMPARE(EntryBoxes::background(tab()->SESSO), EntryBoxes::kEnterGrey);
    QVERIFY(op().click(at("COGN")));
    QCOMPARE(EntryBoxes::background(tab()->COGN), EntryBoxes::kEnter);
    QVERIFY(op().click(at("NOTE")));
    QCOMPARE(EntryBoxes::background(tab()->NOTE), EntryBoxes::kEnter);
    // Once focus moves on, the surname box returns to the window colour.
    QCOMPARE(EntryBoxes::background(tab()->COGN), EntryBoxes::windowColor());
    // The coded boxes a command fills are not stops of the Tab key.
    QCOMPARE(tab()->PROV->focusPolicy() & Qt::TabFocus, 0);
    QCOMPARE(tab()->SEDECOMUNE->focusPolicy() & Qt::TabFocus, 0);
}

void TestRecordForm::typingRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("surname in capitals") << "COGN" << "COGN" << "d'arco" << "D'ARCO";
    QTest::newRow("birth town in capitals") << "NCOM" << "NCOM" << "oristano" << "ORISTANO";
    QTest::newRow("e-mail in small letters") << "EMAIL" << "EMAIL" << "Mario.Rossi@Mail.IT" << "mario.rossi@mail.it";
    // Only digits and dots are kept, e.g. "0783-55a.1" becomes "078355.1"; likewise "09b170"
    // becomes "09170" in the next row.
    QTest::newRow("telephone digits and dots") << "TEL" << "TEL" << "0783-55a.1" << "078355.1";
    QTest::newRow("postal code digits") << "CAP" << "CAP" << "09b170" << "09170";
    QTest::newRow("address as typed") << "IND" << "IND" << "Via Roma 1" << "Via Roma 1";
    // Typed day/month/year, stored year first: 03/04/1970 is 3 April, read back as 1970-04-03.
    QTest::newRow("birth date") << "NDATA" << "NDATA" << "03/04/1970" << "1970-04-03";
}

void TestRecordForm::typingRules()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    const auto before = storedRow(kMember);
    QVERIFY(op().retype(at(box.toLatin1().constData()), typed));
    // Saved with the navigator's post button. verifyWrote then requires that only this one field
    // changed.
    QVERIFY(op().click(at("NavIscAdm/bPost")));
    verifyWrote(before, {{field, saved}});
}

void TestRecordForm::oneClickCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("male") << "bSexM" << "SESSO" << QVariant(QStringLiteral("M"));
    QTest::newRow("female") << "bSexF" << "SESSO" << QVariant(QStringLiteral("F"));
    QTest::newRow("paying") << "bPaganteSI" << "PAGANTE" << QVariant(QStringLiteral("SI"));
    QTest::newRow("not paying") << "bPaganteNO" << "PAGANTE" << QVariant(QStringLiteral("NO"));
    QTest::newRow("paying unknown") << "bPaganteNull" << "PAGANTE" << QVariant();
    // Hiding writes 'N' to NAS, and showing clears it to NULL.
    QTest::newRow("hide") << "bNascondi" << "NAS" << QVariant(QStringLiteral("N"));
    QTest::newRow("show") << "bMostra" << "NAS" << QVariant();
}

void TestRecordForm::oneClickCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // Something typed and not yet saved goes with the command's save.
    store(QStringLiteral("UPDATE ISC SET SESSO = 'F', PAGANTE = 'SI' WHERE ID = %1").arg(kMember));
    QVERIFY(showMember(kMember));
    // For the show row, the member is hidden first, so showing has an 'N' to clear.
    if (button == QLatin1String("bMostra"))
        QVERIFY(op().click(at("bNascondi")));
    const auto before = storedRow(kMember);
    QVERIFY(op().retype(at("IND"), QStringLiteral("Via Nuova 2")));
    QVERIFY(op().click(at(button.toLatin1().constData())));
    verifyWrote(before, {{field, value}, {QStringLiteral("IND"), QStringLiteral("Via Nuova 2")}});
    // Back in Browse: the command committed its save instead of leaving the dataset in editing.
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);
    // A hidden member stays in the list until it is opened again.
    QCOMPARE(dm->ISC.value(QStringLiteral("ID")).toInt(), kMember);
}

void TestRecordForm::statePicker_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QVariantMap>("writes");
    const QVariant null;
    QTest::newRow("clear") << "CANCELLA" << QVariantMap{{"STATO", null}};
    QTest::newRow("member") << "ISCRITTO = I" << QVariantMap{{"STATO", "I"}};
    QTest::newRow("out of province") << "FUORI PROVINCIA = F" << QVariantMap{{"STATO", "F"}};
    QTest::newRow("retired") << "PENSIONATO = Q" << QVariantMap{{"STATO", "Q"}};
    // Besides the state, 'X' clears both credentials, and 'D' sets RUOLO to NT.
    QTest::newRow("former member loses the credentials")
        << "EX ISCRITTO = X" << QVariantMap{{"STATO", "X"}, {"USN", null}, {"PSW", null}};
    QTest::newRow("proxy is not teaching staff") << "DELEGA = D" << QVariantMap{{"STATO", "D"}, {"RUOLO", "NT"}};
}

void TestRecordForm::statePicker()
{
    QFETCH(QString, entry);
    QFETCH(QVariantMap, writes);
    // The seeded values make each side write visible: the credentials for 'X' and the role TI
    // turning NT for 'D'. ENTE and SETTORE must stay untouched in every row.
    store(QStringLiteral("UPDATE ISC SET STATO = 'P', USN = '7000', PSW = '1', RUOLO = 'TI', ENTE = 'TESORO', "
                         "SETTORE = 'ORVIA' WHERE ID = %1")
              .arg(kMember));
    QVERIFY(showMember(kMember));
    const auto before = storedRow(kMember);
    QVERIFY(op().click(at("bMenuStatoIscrizione")));
    QStringList offered;
    for (QAction *a : tab()->stateMenu()->actions())
        offered << a->text();
    // The menu offers CANCELLA first, then exactly the state entries of MemberRecord, in their
    // order.
    QCOMPARE(offered, QStringList{"CANCELLA"} + MemberRecord::stateEntries());
    QVERIFY(op().pick(tab()->stateMenu(), entry));
    verifyWrote(before, writes);
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);
}

void TestRecordForm::rolePicker_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QVariantMap>("writes");
    const QVariant null;
    // CANCELLA clears all four fields. TI also sets ABI to SI, while TD and ATA leave ABI at its
    // seeded 'NO'. NT empties ENTE and sets SETTORE to '30'; FM empties both.
    QTest::newRow("clear") << "CANCELLA" << QVariantMap{{"RUOLO", null}, {"ENTE", null}, {"SETTORE", null}, {"ABI", null}};
    QTest::newRow("TI") << "TI" << QVariantMap{{"RUOLO", "TI"}, {"ENTE", "TESORO"}, {"SETTORE", "ORVIA"}, {"ABI", "SI"}};
    QTest::newRow("TD") << "TD" << QVariantMap{{"RUOLO", "TD"}, {"ENTE", "TESORO"}, {"SETTORE", "ORVIA"}};
    QTest::newRow("NT") << "NT" << QVariantMap{{"RUOLO", "NT"}, {"ENTE", null}, {"SETTORE", "30"}};
    QTest::newRow("ATA") << "ATA" << QVariantMap{{"RUOLO", "ATA"}, {"ENTE", "TESORO"}, {"SETTORE", "ORVIA"}};
    QTest::newRow("FM") << "FM" << QVariantMap{{"RUOLO", "FM"}, {"ENTE", null}, {"SETTORE", null}};
}

void TestRecordForm::rolePicker()
{
    QFETCH(QString, entry);
    QFETCH(QVariantMap, writes);
    store(QStringLiteral("UPDATE ISC SET RUOLO = 'XX', ENTE = 'ALTRO', SETTORE = 'ALTRO', ABI = 'NO' WHERE ID = %1")
              .arg(kMember));
    QVERIFY(showMember(kMember));
    const auto before = storedRow(kMember);
    // This menu opens from the button's drop-down part, not from a plain click.
    QVERIFY(op().clickDropDown(at("bMenuRuolo")));
    QVERIFY(op().pick(tab()->roleMenu(), entry));
    verifyWrote(before, writes);
}

void TestRecordForm::gradePicker_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QVariantMap>("writes");
    // CANCELLA clears only the grade; the seeded subject code 'ZZZZ' stays.
    QTest::newRow("clear keeps the subject code") << "CANCELLA" << QVariantMap{{"GRADO", QVariant()}};
    QTest::newRow("infant") << "INFANZIA" << QVariantMap{{"GRADO", "INFANZIA"}, {"CODMAT", "AAAA"}};
    QTest::newRow("primary") << "PRIMARIA" << QVariantMap{{"GRADO", "PRIMARIA"}, {"CODMAT", "EEEE"}};
    QTest::newRow("lower secondary")
        << "SECONDARIA I GRADO" << QVariantMap{{"GRADO", "SECONDARIA I GRADO"}, {"CODMAT", "MMMM"}};
    QTest::newRow("upper secondary")
        << "SECONDARIA II GRADO" << QVariantMap{{"GRADO", "SECONDARIA II GRADO"}, {"CODMAT", "SSSS"}};
}

void TestRecordForm::gradePicker()
{
    QFETCH(QString, entry);
    QFETCH(QVariantMap, writes);
    store(QStringLiteral("UPDATE ISC SET GRADO = 'ALTRO', CODMAT = 'ZZZZ' WHERE ID = %1").arg(kMember));
    QVERIFY(showMember(kMember));
    const auto before = storedRow(kMember);
    QVERIFY(op().click(at("bMenuGrado")));
    QVERIFY(op().pick(tab()->gradeMenu(), entry));
    verifyWrote(before, writes);
}

void TestRecordForm::townPickerOffersEachSchoolTownOnce()
{
    // A search on the schools tab hides no town from the picker, and stays on.
    QVERIFY(op().chooseTab(QStringLiteral("3. Scuole")));
    // A search by municipality on "zed" leaves the schools filtered before the picker is loaded.
    QVERIFY(op().choose(QStringLiteral("cbCercaScuola"), QStringLiteral("Comune")));
    QVERIFY(op().retype(QStringLiteral("eCercaScuola"), QStringLiteral("zed")));
    QVERIFY(dm->SCU.filtered());
    QVERIFY(op().chooseTab(QStringLiteral("2. Scheda iscritto")));
    QVERIFY(showMember(kMember));
    QVERIFY(op().click(at("bCaricaComune")));
    // The filter is still on after the picker has listed the towns.
    QVERIFY(dm->SCU.filtered());
    QStringList offered;
    for (QAction *a : tab()->townMenu()->actions())
        offered << a->text();
    QCOMPARE(offered.first(), QStringLiteral("CANCELLA"));
    // 'Zeddiani ' and ' ZEDDIANI' produce one entry between them.
    QCOMPARE(offered.count(QStringLiteral("Zeddiani")) + offered.count(QStringLiteral("ZEDDIANI")), 1);
    const QStringList towns = offered.mid(1);
    // The towns offered equal the distinct non-empty school towns, counted in capitals and without
    // blanks.
    QCOMPARE(towns.size(), m_db->scalar(QStringLiteral("SELECT COUNT(DISTINCT UPPER(TRIM(COMUNE))) FROM SCU "
                                                       "WHERE TRIM(COMUNE) <> ''"))
                               .toInt());
    // The schools register now lists its schools by municipality.
    QCOMPARE(dm->SCU.sql(), QStringLiteral("SELECT * FROM SCU ORDER BY COMUNE"));

    auto before = storedRow(kMember);
    // The last town is picked, and only COMUNE changes.
    QVERIFY(op().pick(tab()->townMenu(), towns.last()));
    verifyWrote(before, {{"COMUNE", towns.last()}});
    before = storedRow(kMember);
    QVERIFY(op().click(at("bCaricaComune")));
    QVERIFY(op().pick(tab()->townMenu(), QStringLiteral("CANCELLA")));
    verifyWrote(before, {{"COMUNE", QVariant()}});
}

void TestRecordForm::pickerSavesWhatWasWrittenBeforeAFailure()
{
    const auto before = storedRow(kMember);
    // The second write names a column ISC does not have, so setFields must throw.
    const MemberRecord::Writes writes{{QStringLiteral("STATO"), QStringLiteral("Q")},
                                      {QStringLiteral("NON_ESISTE"), QStringLiteral("1")}};
    QVERIFY_THROWS_EXCEPTION(DbError, MemberRecord::setFields(*dm, writes, true));
    // The write before the failing one is still saved, and the dataset is left in Browse.
    verifyWrote(before, {{"STATO", "Q"}});
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);
}

void TestRecordForm::classList()
{
    const int classes = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM CLA")).toInt();
    QVERIFY(classes > 0);
    ClassListBox *list = tab()->cbClasseConcorsoSIDI;
    // The closed widths are fixed constants, so the drop-down can be checked against them.
    QCOMPARE(tab()->DENSIDI->width(), RecordTab::kDensidiWidth);
    QCOMPARE(list->width(), RecordTab::kClassListWidth);
    QCOMPARE(list->placeholderText(), QStringLiteral("Classe"));
    QCOMPARE(list->maxVisibleItems(), 25);

    // A search on the classes tab hides no class from the list, and stays on.
    QVERIFY(op().chooseTab(QStringLiteral("4. Classi di concorso")));
    QVERIFY(op().type(QStringLiteral("eCercaCLA"), QStringLiteral("a0")));
    QVERIFY(dm->CLA.filtered());
    QVERIFY(op().chooseTab(QStringLiteral("2. Scheda iscritto")));
    QVERIFY(showMember(kMember));
    // Dropped twice: each class once after "CANCELLA", in the order of the descriptions.
    for (int pass = 0; pass < 2; ++pass) {
        // While dropped, the list takes the description box's width and the description box
        // shrinks to 10.
        list->showPopup();
        QCOMPARE(tab()->DENSIDI->width(), 10);
        QCOMPARE(list->width(), RecordTab::kDensidiWidth);
        // One entry per class plus CANCELLA. The second pass must give the same count, so a second
        // drop adds nothing twice.
        QCOMPARE(list->count(), classes + 1);
        QCOMPARE(list->itemText(0), QStringLiteral("CANCELLA"));
        list->hidePopup();
        // The widths are read only after the event loop has turned, once the popup is hidden.
        QTest::qWait(1);
        QCOMPARE(tab()->DENSIDI->width(), RecordTab::kDensidiWidth);
        QCOMPARE(list->width(), RecordTab::kClassListWidth);
    }
    QCOMPARE(dm->CLA.sql(), QStringLiteral("SELECT * FROM CLA ORDER BY DEN"));
    QVERIFY(dm->CLA.filtered());
    // In a zoomed window the list closes back to its zoomed width.
    WindowZoom::scaleBy(&m_w->win(), 110);
    const int zoomed = list->width();
    QVERIFY(zoomed > RecordTab::kClassListWidth);
    list->showPopup();
    list->hidePopup();
    QCOMPARE(list->width(), zoomed);
    // The filter is turned off so that row 2 is read from the full class table.
    dm->CLA.setFiltered(false);
    const QString sidi = dm->CLA.valueAt(2, dm->CLA.fieldIndex(QStringLiteral("SIDI"))).toString();
    const QString den = dm->CLA.valueAt(2, dm->CLA.fieldIndex(QStringLiteral("DEN"))).toString();
    // The entry shown is the SIDI code, a blank, then the description. Choosing it writes the
    // whole entry to DENSIDI and the code alone to MAT.
    const QString entry = sidi + QLatin1Char(' ') + den;

    auto before = storedRow(kMember);
    QVERIFY(op().choose(at("cbClasseConcorsoSIDI"), entry));
    verifyWrote(before, {{"DENSIDI", entry}, {"MAT", sidi}});
    // The list's selection is cleared after the write, to no item (-1).
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);

    before = storedRow(kMember);
    QVERIFY(op().choose(at("cbClasseConcorsoSIDI"), QStringLiteral("CANCELLA")));
    verifyWrote(before, {{"DENSIDI", QVariant()}, {"MAT", QVariant()}});
}

void TestRecordForm::colours_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor lime(0, 255, 0);
    const QColor window = EntryBoxes::windowColor();
    // An invalid colour means "same as the member shown before". The check then expects the
    // palette the box had on kOther.
    const QColor kept; // the colour of the member shown before stays
    QTest::newRow("member") << "STATO" << "" << "I" << lime << kept;
    QTest::newRow("retired keeps the last colours") << "STATO" << "I" << "Q" << kept << kept;
    QTest::newRow("out of province: fuchsia text") << "STATO" << "I" << "F" << kept << Look::kFuchsia;
    QTest::newRow("former member") << "STATO" << "I" << "X" << Look::kRed << kept;
    QTest::newRow("no state") << "STATO" << "X" << "" << window << kept;
    QTest::newRow("paying") << "PAGANTE" << "" << "SI" << window << Look::kGreen;
    QTest::newRow("not paying") << "PAGANTE" << "SI" << "NO" << window << Look::kRed;
    QTest::newRow("male") << "SESSO" << "F" << "M" << window << Look::kDesktop;
    QTest::newRow("female") << "SESSO" << "M" << "F" << window << Look::kFuchsia;
}

void TestRecordForm::colours()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, value);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    // An empty value becomes SQL NULL; anything else is quoted.
    auto literal = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + v + QLatin1Char('\''); };
    // kOther gets the "before" value and kMember the tested one. The colours are checked by moving
    // from kOther to kMember.
    store(QStringLiteral("UPDATE ISC SET %1 = %2 WHERE ID = %3").arg(field, literal(before)).arg(kOther));
    store(QStringLiteral("UPDATE ISC SET %1 = %2 WHERE ID = %3").arg(field, literal(value)).arg(kMember));
    // kOther was changed on purpose, so its snapshot is taken again for cleanup().
    m_otherBefore = storedRow(kOther);
    // By moving from one member to the next.
    auto *box = op().find<DBEdit>(at(field.toLatin1().constData()));
    QVERIFY(showMember(kOther));
    QCOMPARE(box->text(), before);
    const QPalette shownBefore = box->palette();
    QVERIFY(showMember(kMember));
    QCOMPARE(box->text(), value);
    // For example, in the retired row kOther (state I) shows lime, and moving to state Q must keep
    // lime and kOther's text colour.
    QCOMPARE(box->palette().color(QPalette::Base),
             background.isValid() ? background : shownBefore.color(QPalette::Base));
    QCOMPARE(box->palette().color(QPalette::Text), text.isValid() ? text : shownBefore.color(QPalette::Text));
}

void TestRecordForm::insertAndDelete()
{
    const int members = m_w->count();
    // The strip's insert button puts the dataset in Insert mode, and the surname is typed in small
    // letters.
    QVERIFY(op().click(at("bInsert_ISC")));
    QCOMPARE(dm->ISC.state(), Dataset::State::Insert);
    QVERIFY(op().type(at("COGN"), QStringLiteral("nuovo")));
    // Credentials drawn before the first save: the user name starts with the identifier the
    // database gives the new member.
    tab()->setNumberSource([](quint32) { return 5u; });
    answer(Dialogs::Answer::Yes);
    // Generating credentials on a new member saves it first. The identifier is read afterwards and
    // must be positive, and the surname is stored in capitals.
    QVERIFY(op().click(at("bGeneraCredenziali")));
    const int id = dm->ISC.value(QStringLiteral("ID")).toInt();
    QVERIFY(id > 0);
    QCOMPARE(stored(id, QStringLiteral("COGN")).toString(), QStringLiteral("NUOVO"));
    QCOMPARE(stored(id, QStringLiteral("USN")).toString(), QString::number(id) + QLatin1Char('5'));
    // Once saved, the new member is counted and stays on the form.
    QTRY_COMPARE(m_w->count(), members + 1);
    QCOMPARE(dm->ISC.value(QStringLiteral("ID")).toInt(), id);

    // Deleting asks first; No keeps the member.
    QVERIFY(op().click(at("bDelete_ISC")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma eliminazione iscritto"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Question);
    // After the first delete question the member is still stored.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ID = %1").arg(id)).toInt(), 1);
    answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bDelete_ISC")));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ISC WHERE ID = %1").arg(id)).toInt(), 0);
    QCOMPARE(m_w->count(), members);
}

void TestRecordForm::generatedCredentials_data()
{
    QTest::addColumn<quint32>("userDraw");
    QTest::addColumn<quint32>("passwordDraw");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The user name is the identifier 7 followed by the user draw, the password is the password
    // draw, and both are kept to eight characters. For example, "7" plus 1234567 gives "71234567",
    // and 123456789 gives "12345678".
    QTest::newRow("seven digits drawn") << 1234567u << 42u << "71234567" << "42";
    QTest::newRow("short draw, short name") << 42u << 123456789u << "742" << "12345678";
    QTest::newRow("one-digit password") << 0u << 7u << "70" << "7";
}

void TestRecordForm::generatedCredentials()
{
    QFETCH(quint32, userDraw);
    QFETCH(quint32, passwordDraw);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QList<quint32> bounds;
    QList<quint32> draws{userDraw, passwordDraw};
    // Records each bound asked for and hands out the row's draws in order: user first, then
    // password.
    tab()->setNumberSource([&](quint32 bound) {
        bounds << bound;
        return draws.takeFirst();
    });
    const auto before = storedRow(kMember);

    // No leaves everything as it was.
    QVERIFY(op().click(at("bGeneraCredenziali")));
    const QString name = stored(kMember, QStringLiteral("COGN")).toString() + QLatin1Char(' ')
                         + stored(kMember, QStringLiteral("NOME")).toString();
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma inserimento nuove credenziali"));
    QCOMPARE(m_w->dialogs().last().text, QStringLiteral("Generare nuove credenziali per ") + name
                                             + QStringLiteral(" ?\n\r\n\rN.B. Eventuali credenziali già inserite "
                                                              "verranno sovrascritte."));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Question);
    // No number was drawn before the answer, so declining draws nothing as well as writing
    // nothing.
    QVERIFY(bounds.isEmpty());
    verifyWrote(before, {});

    answer(Dialogs::Answer::Yes);
    // The Yes is scripted before clear(), and it still applies to the click that follows.
    m_w->dialogs().clear();
    QVERIFY(op().click(at("bGeneraCredenziali")));
    QCOMPARE(m_w->dialogs().shown.size(), 1);
    // The user draw is bounded by 10000000 and the password draw by 1000000000.
    QCOMPARE(bounds, (QList<quint32>{10000000u, 1000000000u}));
    verifyWrote(before, {{"USN", user}, {"PSW", password}});
    QCOMPARE(op().text(at("USN")), user);
}

void TestRecordForm::credentialsOfAnEightDigitIdentifier()
{
    QVERIFY(showMember(kLongId));
    // Each draw returns its bound less one: 9999999 for the user and 999999999 for the password.
    // The user name "12345678" is the eight-digit identifier, and the password "99999999" is the
    // first eight nines.
    tab()->setNumberSource([](quint32 bound) { return bound - 1; });
    answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bGeneraCredenziali")));
    // Without a given name the member is not named.
    QCOMPARE(m_w->dialogs().last().text.left(53),
             QStringLiteral("Generare nuove credenziali per iscritto selezionato ?"));
    QCOMPARE(stored(kLongId, QStringLiteral("USN")).toString(), QStringLiteral("12345678"));
    QCOMPARE(stored(kLongId, QStringLiteral("PSW")).toString(), QStringLiteral("99999999"));
}

void TestRecordForm::credentialsClashKeepsTheOldOnes()
{
    // kOther already holds the user name that kMember's draw of 1234567 produces ("7" plus
    // 1234567), so the new credentials clash.
    store(QStringLiteral("UPDATE ISC SET USN = '71234567', PSW = '99' WHERE ID = %1").arg(kOther));
    store(QStringLiteral("UPDATE ISC SET USN = '7555', PSW = '555' WHERE ID = %1").arg(kMember));
    // kOther was changed on purpose, so its snapshot for cleanup() is taken again.
    m_otherBefore = storedRow(kOther);
    QVERIFY(showMember(kMember));
    const auto before = storedRow(kMember);
    QList<quint32> draws{1234567u, 99u};
    tab()->setNumberSource([&](quint32) { return draws.takeFirst(); });
    answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bGeneraCredenziali")));
    QCOMPARE(m_w->dialogs().last().text, Tdm::kUniqueCredentialsMessage);
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Error);
    // The clash writes nothing: the old '7555' and '555' stay in the database and in the boxes,
    // and the dataset is back in Browse.
    verifyWrote(before, {});
    QCOMPARE(op().text(at("USN")), QStringLiteral("7555"));
    QCOMPARE(op().text(at("PSW")), QStringLiteral("555"));
    QCOMPARE(dm->ISC.state(), Dataset::State::Browse);
}

void TestRecordForm::clearingCredentials()
{
    store(QStringLiteral("UPDATE ISC SET USN = '7555', PSW = '555' WHERE ID = %1").arg(kMember));
    QVERIFY(showMember(kMember));
    const auto before = storedRow(kMember);
    // With no answer scripted, the first click only shows the warning and writes nothing.
    QVERIFY(op().click(at("bCancellaCredenziali")));
    QCOMPARE(m_w->dialogs().last().caption, QStringLiteral("Orvia Nova: conferma modifiche"));
    QCOMPARE(m_w->dialogs().last().icon, Dialogs::Icon::Warning);
    QVERIFY(m_w->dialogs().last().text.startsWith(QStringLiteral("Cancellare le credenziali di ")));
    verifyWrote(before, {});
    answer(Dialogs::Answer::Yes);
    QVERIFY(op().click(at("bCancellaCredenziali")));
    verifyWrote(before, {{"USN", QVariant()}, {"PSW", QVariant()}});
}

void TestRecordForm::withoutMembersNothingIsWritten()
{
    // A search that finds nobody: the form is empty.
    QVERIFY(op().retype(QStringLiteral("eCercaIscritto"), QStringLiteral("ZZZZZZZZ")));
    QCOMPARE(dm->ISC.recordCount(), 0);
    m_w->dialogs().clear();
    QVERIFY(op().click(at("bGeneraCredenziali")));
    QVERIFY(op().click(at("bCancellaCredenziali")));
    // Each credentials command says once, in a plain message, that there are no members.
    QCOMPARE(m_w->dialogs().shown.size(), 2);
    QVERIFY(m_w->dialogs().shown.at(0).plain);
    QCOMPARE(m_w->dialogs().shown.at(0).text,
             QStringLiteral("Impossibile generare le credenziali: gli iscritti non sono ancora stati inseriti."));
    QCOMPARE(m_w->dialogs().shown.at(1).text,
             QStringLiteral("Impossibile cancellare le credenziali: gli iscritti non sono ancora stati inseriti."));
    // The one-click commands and the pickers have nothing to write to, and say nothing.
    QVERIFY(op().click(at("bSexM")));
    QVERIFY(op().click(at("bMenuStatoIscrizione")));
    QVERIFY(op().pick(tab()->stateMenu(), QStringLiteral("EX ISCRITTO = X")));
    QVERIFY(op().click(at("bDelete_ISC")));
    QCOMPARE(m_w->dialogs().shown.size(), 2);
}

QTEST_MAIN(TestRecordForm)
#include "tst_recordform_db.moc"
