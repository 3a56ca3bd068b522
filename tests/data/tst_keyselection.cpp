#include "data/KeySelection.h"

#include <QtTest>

// The selection by key and the "in" condition it builds; reading the rows back through
// the database is in tst_dataset_db.
class TestKeySelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inCondition_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QString>("expected");

        QTest::newRow("one member") << "ID" << QVariantList{42} << "ID in (42)";
        QTest::newRow("three members, no blanks") << "ID" << QVariantList{7, 3, 12} << "ID in (7,3,12)";
        QTest::newRow("classes are texts") << "SIDI" << QVariantList{QStringLiteral("A001"), QStringLiteral("B'12")}
                                           << "SIDI in ('A001','B''12')";
        QTest::newRow("nothing selected matches nothing") << "ID" << QVariantList{} << "1=0";
    }

    void inCondition()
    {
        QFETCH(QString, field);
        QFETCH(QVariantList, keys);
        QFETCH(QString, expected);
        QCOMPARE(KeySelection::inCondition(field, keys), expected);
    }

    void longListsAreSplit()
    {
        QList<QVariant> keys;
        for (int id = 1; id <= 3001; ++id)
            keys << id;
        const QString c = KeySelection::inCondition(QStringLiteral("ID"), keys);
        QVERIFY(c.startsWith(QStringLiteral("(ID in (1,2,")));
        QCOMPARE(c.count(QStringLiteral("ID in (")), 3);
        QCOMPARE(c.count(QStringLiteral(" OR ")), 2);
        QVERIFY(c.contains(QStringLiteral(",1500) OR ID in (1501,")));
        QVERIFY(c.endsWith(QStringLiteral(" OR ID in (3001))")));
        // Exactly one full list needs no parentheses around it.
        QCOMPARE(KeySelection::inCondition(QStringLiteral("ID"), keys.mid(0, 1500)).count(QLatin1Char('(')), 1);
    }

    void keysKeepTheirSelectionOrder()
    {
        KeySelection s(QStringLiteral("ID"));
        s.add(30);
        s.add(10);
        s.add(qlonglong(20));
        s.add(30);        // already selected: keeps its place
        s.add(QVariant()); // a row never saved has no key to select
        QCOMPARE(s.count(), 3);
        QVERIFY(s.contains(qlonglong(30)));
        QVERIFY(s.contains(20)); // the same member whatever the integer type
        QCOMPARE(s.inCondition(), QStringLiteral("ID in (30,10,20)"));
        s.remove(10);
        s.add(10);
        QCOMPARE(s.inCondition(), QStringLiteral("ID in (30,20,10)"));
        s.clear();
        QVERIFY(s.isEmpty());
        QCOMPARE(s.inCondition(), QStringLiteral("1=0"));
    }
};

QTEST_APPLESS_MAIN(TestKeySelection)
#include "tst_keyselection.moc"
