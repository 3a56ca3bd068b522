// The rules of the member register that need no database: the search's conditions, the
// school-order keys, the paying-member percentages and the statements built from a selection.
#include "app/OrviaError.h"
#include "data/KeySelection.h"
#include "data/MemberSearch.h"
#include "data/MemberViews.h"
#include "data/TaxCodeReview.h"
#include "data/PayingStats.h"
#include "data/RowCondition.h"

#include <QtTest>

// Pure checks of MemberSearch, MemberViews, PayingStats and TaxCodeReview. Each calls a static
// builder and compares the text it returns.
class TestMemberRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchCondition_data();
    void searchCondition();
    void searchConditionParses();
    void searchEntriesInOrder();
    void schoolOrderKey_data();
    void schoolOrderKey();
    void schoolOrderCondition_data();
    void schoolOrderCondition();
    void percentLabel_data();
    void percentLabel();
    void selectedStatements();
    void tooManySelectedIsRefusedInWords();
    void menuCatalogue();
    void taxCodeViewKeepsToOneStatement();
};

void TestMemberRules::searchCondition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The position is the index into MemberSearch::entries(). Text is upper-cased, lower-cased,
    // both, or kept as typed, per column. A quote is doubled and '*' is appended.
    QTest::newRow("surname both cases") << 0 << "Ro" << "[COGN]='RO*' OR [COGN]='ro*'";
    QTest::newRow("surname with apostrophe") << 0 << "d'a" << "[COGN]='D''A*' OR [COGN]='d''a*'";
    QTest::newRow("accented letters") << 1 << "nicolò" << "[NOME]='NICOLÒ*' OR [NOME]='nicolò*'";
    QTest::newRow("tax code upper") << 2 << "rss" << "[CF]='RSS*'";
    QTest::newRow("telephone as typed") << 3 << "070" << "[TEL]='070*'";
    QTest::newRow("mobile as typed") << 4 << "3a" << "[CELL]='3a*'";
    QTest::newRow("e-mail lowered") << 5 << "Mario.R" << "[EMAIL]='mario.r*'";
    QTest::newRow("subject code as typed") << 6 << "eE" << "[CODMAT]='eE*'";
    // The alias entry alone gives an SQL LIKE instead of a bracketed term. Its typed '_' and '%'
    // stay in the pattern between the added '%' signs.
    QTest::newRow("alias contains, wildcards kept") << 7 << "ic_%a" << "SEDE LIKE '%IC_%A%'";
    QTest::newRow("office upper") << 8 << "ist" << "[UFF]='IST*'";
    QTest::newRow("municipality upper") << 9 << "san" << "[RCOM]='SAN*'";
    QTest::newRow("notes both cases") << 10 << "Da" << "[NOTE]='DA*' OR [NOTE]='da*'";
    // A position outside 0..10 gives an empty condition, not an error.
    QTest::newRow("no column chosen") << -1 << "x" << "";
    QTest::newRow("past the list") << 11 << "x" << "";
}

void TestMemberRules::searchCondition()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MemberSearch::condition(position, text, QLocale(QLocale::Italian, QLocale::Italy)), expected);
}

void TestMemberRules::searchConditionParses()
{
    // Whatever the operator types, the condition is one the dataset understands.
    for (int position = 0; position < MemberSearch::entries().size(); ++position) {
        // Quotes, an attempted second term, a bare wildcard, a blank and LIKE wildcards are each
        // passed through every entry. RowCondition::parse must yield terms only on that entry's
        // own field, so a typed "OR [X]" never becomes a term of its own.
        for (const QString &text : {QStringLiteral("'"), QStringLiteral("a'' OR [X]='"), QStringLiteral("*"),
                                    QStringLiteral(" "), QStringLiteral("%_")}) {
            const QString c = MemberSearch::condition(position, text);
            const RowCondition parsed = RowCondition::parse(c);
            QVERIFY2(!parsed.isEmpty(), qPrintable(c));
            for (const RowCondition::Term &t : parsed.terms())
                QCOMPARE(t.field, MemberSearch::field(position));
        }
    }
}

void TestMemberRules::searchEntriesInOrder()
{
    // The order here is the combo's order, and searchCondition_data's positions rely on it.
    QCOMPARE(MemberSearch::entries(),
             (QStringList{"Cognome", "Nome", "Codice Fiscale", "Telefono", "Cellulare", "E-mail", "Codice materia",
                          "Istituto (alias)", "Ufficio", "Comune residenza", "Note"}));
}

void TestMemberRules::schoolOrderKey_data()
{
    QTest::addColumn<bool>("a");
    QTest::addColumn<bool>("b");
    QTest::addColumn<bool>("c");
    QTest::addColumn<bool>("d");
    QTest::addColumn<QString>("key");
    // Each ticked flag puts its own digit, 1 to 4, at its own place, and an unticked one puts 0.
    QTest::newRow("none") << false << false << false << false << "0000";
    QTest::newRow("infanzia and sec. I") << true << false << true << false << "1030";
    QTest::newRow("all") << true << true << true << true << "1234";
    QTest::newRow("sec. II") << false << false << false << true << "0004";
}

void TestMemberRules::schoolOrderKey()
{
    QFETCH(bool, a);
    QFETCH(bool, b);
    QFETCH(bool, c);
    QFETCH(bool, d);
    QFETCH(QString, key);
    QCOMPARE(MemberViews::schoolOrderKey(a, b, c, d), key);
}

void TestMemberRules::schoolOrderCondition_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("condition");
    // The reverse of schoolOrderKey: each non-zero digit in its right place adds one GRADO term,
    // joined by OR.
    QTest::newRow("1200") << "1200" << "[GRADO]='INFANZIA' OR [GRADO]='PRIMARIA'";
    QTest::newRow("1030") << "1030" << "[GRADO]='INFANZIA' OR [GRADO]='SECONDARIA I GRADO'";
    QTest::newRow("0234") << "0234"
                          << "[GRADO]='PRIMARIA' OR [GRADO]='SECONDARIA I GRADO' OR [GRADO]='SECONDARIA II GRADO'";
    QTest::newRow("1234") << "1234"
                          << "[GRADO]='INFANZIA' OR [GRADO]='PRIMARIA' OR [GRADO]='SECONDARIA I GRADO' OR "
                             "[GRADO]='SECONDARIA II GRADO'";
    QTest::newRow("nothing ticked") << "0000" << "";
    // A digit out of its place, as with 2 in the first place, or a key not four long, gives no
    // condition at all.
    QTest::newRow("digit in the wrong place") << "2000" << "";
    QTest::newRow("too short") << "123" << "";
}

void TestMemberRules::schoolOrderCondition()
{
    QFETCH(QString, key);
    QFETCH(QString, condition);
    QCOMPARE(MemberViews::schoolOrderCondition(key), condition);
}

void TestMemberRules::percentLabel_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("ti");
    QTest::addColumn<qint64>("td");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("expected");
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 25 of 40 is 62.50% and 10 of 40 is 25.00%. The decimal separator follows the locale.
    QTest::newRow("italian") << it << qint64(25) << qint64(10) << qint64(40) << "Paganti: TI(25)=62,50% | TD(10)=25,00% ";
    QTest::newRow("english separator") << us << qint64(25) << qint64(10) << qint64(40)
                                       << "Paganti: TI(25)=62.50% | TD(10)=25.00% ";
    // 1 of 32 is 3.125%, and the label shows 3,13, so a half in the third decimal rounds up.
    QTest::newRow("exactly halfway goes up") << it << qint64(1) << qint64(0) << qint64(32)
                                             << "Paganti: TI(1)=3,13% | TD(0)=0,00% ";
    QTest::newRow("thirds") << it << qint64(1) << qint64(2) << qint64(3) << "Paganti: TI(1)=33,33% | TD(2)=66,67% ";
    // 12345 is printed without the Italian group separator.
    QTest::newRow("whole list, no thousands separator")
        << it << qint64(12345) << qint64(0) << qint64(12345) << "Paganti: TI(12345)=100,00% | TD(0)=0,00% ";
    // With a total of 0 the label is the fixed no-rows text, so no percentage is divided by zero.
    QTest::newRow("no rows: words, no division") << it << qint64(0) << qint64(0) << qint64(0)
                                                 << PayingStats::noRowsLabel();
}

void TestMemberRules::percentLabel()
{
    QFETCH(QLocale, locale);
    QFETCH(qint64, ti);
    QFETCH(qint64, td);
    QFETCH(qint64, total);
    QFETCH(QString, expected);
    QCOMPARE(PayingStats::label(ti, td, total, locale), expected);
}

void TestMemberRules::selectedStatements()
{
    // The keys go through the same "in" building as KeySelection, in the order given.
    QCOMPARE(MemberViews::selectedSql({42}), QStringLiteral("SELECT * FROM ISC WHERE ID in (42) ORDER BY COGN, NOME"));
    QCOMPARE(MemberViews::selectedSql({7, 3, 12}),
             QStringLiteral("SELECT * FROM ISC WHERE ID in (7,3,12) ORDER BY COGN, NOME"));
    // Hiding sets NAS to 'N' and showing sets it to NULL. The text is compared whole, including
    // its trailing ORDER BY.
    QCOMPARE(MemberViews::visibilityStatements({7, 3}, true),
             QStringList{QStringLiteral("UPDATE ISC SET NAS='N' WHERE ID in (7,3) ORDER BY COGN, NOME")});
    QCOMPARE(MemberViews::visibilityStatements({7}, false),
             QStringList{QStringLiteral("UPDATE ISC SET NAS=NULL WHERE ID in (7) ORDER BY COGN, NOME")});

    // 3,000 members: the database takes at most 1,500 values in one IN.
    QList<QVariant> ids;
    for (int id = 100001; id <= 103000; ++id)
        ids << id;
    const QString sql = MemberViews::selectedSql(ids);
    // 3000 keys at 1500 per list give exactly two IN lists. The whole statement must still fit
    // kMaxStatementBytes.
    QCOMPARE(sql.count(QStringLiteral("ID in (")), 2);
    QVERIFY(sql.toUtf8().size() <= MemberViews::kMaxStatementBytes);
    const QStringList updates = MemberViews::visibilityStatements(ids, true);
    QCOMPARE(updates.size(), 2);
    // The text between each statement's first '(' and the following ')' is its key list. Each of
    // the two lists holds 1500 keys.
    for (const QString &u : updates)
        QCOMPARE(u.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).split(QLatin1Char(',')).size(), 1500);
}

void TestMemberRules::tooManySelectedIsRefusedInWords()
{
    QList<QVariant> ids;
    // 20000 keys would make a SELECT too long for one statement, so selectedSql throws instead of
    // returning.
    for (int id = 100001; id <= 120000; ++id)
        ids << id;
    try {
        MemberViews::selectedSql(ids);
        QFAIL("a statement the database cannot take was built");
    } catch (const OrviaError &e) {
        // The message opens with the count of selected members, here 20000.
        QVERIFY(e.message().startsWith(QStringLiteral("Troppi iscritti selezionati (20000)")));
    }
    // Hiding and showing split the work instead.
    QCOMPARE(MemberViews::visibilityStatements(ids, false).size(), 14);
}

void TestMemberRules::taxCodeViewKeepsToOneStatement()
{
    QList<QVariant> ids;
    // The keys run 1000000, 1000003, … up to 1000000 + 19999·3 = 1059997.
    for (int i = 0; i < 20000; ++i)
        ids << 1000000 + i * 3;
    int shown = -1;
    const QString sql = TaxCodeReview::viewSql(ids, &shown);
    QVERIFY(sql.toUtf8().size() <= MemberViews::kMaxStatementBytes);
    // shown receives how many keys fit the statement's byte limit. It must be more than 5000 and
    // fewer than the 20000 given.
    QVERIFY2(shown > 5000 && shown < 20000, qPrintable(QString::number(shown)));
    // The first ones in the register's order are those kept.
    QVERIFY(sql.contains(QStringLiteral("1000000,1000003,")));
    // The list is cut from the end, so the first keys stay and the last, 1059997, is left out.
    QVERIFY(!sql.contains(QStringLiteral(",1059997")));
    QVERIFY(sql.startsWith(QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND ")));

    TaxCodeReview::viewSql(ids.mid(0, 3), &shown);
    QCOMPARE(shown, 3);
    // No keys still give a full statement, with the "match nothing" condition from KeySelection in
    // place of an IN list, and shown is 0.
    QCOMPARE(TaxCodeReview::viewSql({}, &shown), QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL AND ") +
                                                     KeySelection::inCondition(QStringLiteral("ID"), {}) +
                                                     QStringLiteral(" ORDER BY COGN, NOME"));
    QCOMPARE(shown, 0);
}

void TestMemberRules::menuCatalogue()
{
    // Every view of the menu selects whole member rows in the register's order, and tags are unique.
    QSet<int> tags;
    // Every menu view is checked once. Tags must not repeat, and each is added to the set before
    // any other check.
    for (const MemberViews::MenuView &v : MemberViews::menuViews()) {
        QVERIFY2(!tags.contains(v.tag), qPrintable(v.caption));
        tags.insert(v.tag);
        // The selected-members view is skipped, because its statement is built from the selection.
        if (v.tag == MemberViews::kSelectedTag)
            continue;
        QVERIFY2(v.sql.startsWith(QStringLiteral("SELECT * FROM ISC")), qPrintable(v.caption));
        QVERIFY2(v.sql.endsWith(QStringLiteral(" ORDER BY COGN, NOME")), qPrintable(v.caption));
    }
    QCOMPARE(tags.size(), 32);
    // A tag with no view, such as 99, gives an empty result.
    QVERIFY(!MemberViews::menuView(99));
    // The "bDopo" button's view takes the date as the :DATA parameter. A button without such a
    // view gives empty text.
    QCOMPARE(MemberViews::lastChangeSql(QStringLiteral("bDopo")),
             QStringLiteral("SELECT * FROM ISC WHERE MODDATA2 > :DATA ORDER BY COGN, NOME"));
    QVERIFY(MemberViews::lastChangeSql(QStringLiteral("bAltro")).isEmpty());
}

QTEST_GUILESS_MAIN(TestMemberRules)
#include "tst_memberrules.moc"
