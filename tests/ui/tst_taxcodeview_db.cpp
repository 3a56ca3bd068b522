// The member view "Codici fiscali da verificare": the shown members whose stored tax code
// fails the check against their record, listed like every other menu view (its name on the
// filter bar, its count, the search working inside it).
#include "data/Tdm.h"
#include "support/ProgramFolder.h"
#include "support/TestDatabase.h"
#include "support/ui/MemberWindow.h"
#include "ui/main/TfMain.h"

#include <QtTest>

namespace {

struct Member
{
    const char *surname;
    const char *code; // nullptr: no code stored
    const char *birth;
    const char *sex;
    const char *place;
    bool hidden;
    bool listed;
};

// San Giuliano Terme is A562, Germany Z112.
const Member kMembers[] = {
    {"ZZBUONO", "RSSMRA85T10A562S", "1985-12-10", "M", "SAN GIULIANO TERME", false, false},
    {"ZZOMOCODIA", "RSSMRA85T10A56NH", "1985-12-10", "M", "SAN GIULIANO TERME", false, false},
    {"ZZESTERO", "MLLHNS70C12Z112H", "1970-03-12", "M", "GERMANIA", false, false},
    {"ZZSENZACODICE", nullptr, "1985-12-10", "M", "SAN GIULIANO TERME", false, false},
    {"ZZCONTROLLO", "RSSMRA85T10A562T", "1985-12-10", "M", "SAN GIULIANO TERME", false, true},
    {"ZZDATA", "RSSMRA85T10A562S", "1985-12-11", "M", "SAN GIULIANO TERME", false, true},
    {"ZZSESSO", "RSSMRA85T10A562S", "1985-12-10", "F", "SAN GIULIANO TERME", false, true},
    {"ZZCOMUNE", "RSSMRA85T10A562S", "1985-12-10", "M", "ROMA", false, true},
    {"ZZCORTO", "RSSMRA85T10A562", "1985-12-10", "M", "SAN GIULIANO TERME", false, true},
    {"ZZNASCOSTO", "RSSMRA85T10A562T", "1985-12-10", "M", "SAN GIULIANO TERME", true, false},
};

} // namespace

class TestTaxCodeView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<MemberWindow> m_w;

    QStringList listedSurnames() const
    {
        QStringList names;
        const int c = dm->ISC.fieldIndex(QStringLiteral("COGN"));
        for (int row = 0; row < dm->ISC.recordCount(); ++row)
            names << dm->ISC.valueAt(row, c).toString();
        return names;
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void listsTheCodesThatFailTheCheck();
};

void TestTaxCodeView::initTestCase()
{
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->ready());
    m_db = std::make_unique<TestDatabase>();
    // The demo members' codes are computed from their records: none of them is listed.
    m_db->create(300);
    QStringList inserts;
    for (const Member &m : kMembers) {
        inserts << QStringLiteral("INSERT INTO ISC (COGN, NOME, CF, NDATA, SESSO, NCOM, NAS) VALUES "
                                  "('%1', 'MARIO', %2, '%3', '%4', '%5', %6)")
                       .arg(QLatin1String(m.surname),
                            m.code ? QStringLiteral("'%1'").arg(QLatin1String(m.code)) : QStringLiteral("NULL"),
                            QLatin1String(m.birth), QLatin1String(m.sex), QLatin1String(m.place),
                            m.hidden ? QStringLiteral("'N'") : QStringLiteral("NULL"));
    }
    m_db->exec(inserts);
    m_w = std::make_unique<MemberWindow>(m_db->location());
    QVERIFY(m_w->logIn());
}

void TestTaxCodeView::cleanupTestCase()
{
    m_w.reset();
    m_db.reset();
    m_folder.reset();
}

void TestTaxCodeView::listsTheCodesThatFailTheCheck()
{
    QStringList expected;
    for (const Member &m : kMembers) {
        if (m.listed)
            expected << QLatin1String(m.surname);
    }
    expected.sort();

    QVERIFY(m_w->pickView(QStringLiteral("Codici fiscali da verificare")));
    QCOMPARE(m_w->text("LabelSelezione"), QStringLiteral("Codici fiscali da verificare"));
    QCOMPARE(listedSurnames(), expected);
    QCOMPARE(m_w->count(), int(expected.size()));
    QVERIFY(m_w->dialogs().shown.isEmpty());

    // The search narrows the view as it narrows any other.
    QVERIFY(m_w->op().type(QStringLiteral("eCercaIscritto"), QStringLiteral("ZZS")));
    QCOMPARE(listedSurnames(), QStringList{QStringLiteral("ZZSESSO")});
    QCOMPARE(m_w->count(), 1);

    // A code put right leaves the view the next time it is opened.
    m_db->exec({QStringLiteral("UPDATE ISC SET SESSO='M' WHERE COGN='ZZSESSO'")});
    QVERIFY(m_w->pickView(QStringLiteral("Codici fiscali da verificare")));
    QCOMPARE(m_w->count(), int(expected.size()) - 1);
    QVERIFY(!listedSurnames().contains(QStringLiteral("ZZSESSO")));
}

QTEST_MAIN(TestTaxCodeView)
#include "tst_taxcodeview_db.moc"
