// The random numbers of the members' credentials and the cuts of the names made from them.
#include "data/MemberCredentials.h"

#include <QSet>
#include <QtTest>

// Runs each bound's draws through NumeroCasuale and checks the user-name and password texts that
// MemberCredentials cuts from an identifier and a draw.
class TestMemberCredentials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsStayBelowTheirBound_data();
    void drawsStayBelowTheirBound();
    void cuts_data();
    void cuts();
};

void TestMemberCredentials::drawsStayBelowTheirBound_data()
{
    QTest::addColumn<quint32>("bound");
    QTest::newRow("one value only") << 1u;
    QTest::newRow("ten") << 10u;
    QTest::newRow("user-name number") << MemberCredentials::kUserBound;
    QTest::newRow("password") << MemberCredentials::kPasswordBound;
}

void TestMemberCredentials::drawsStayBelowTheirBound()
{
    QFETCH(quint32, bound);
    QSet<quint32> seen;
    // Two hundred draws per bound. The floor on distinct values is half the bound plus one below
    // 200, and 150 otherwise. With bound 1 every draw must be 0, and one value meets the floor of
    // 0+1. With bound 10 at least 6 of the 10 values must turn up.
    for (int i = 0; i < 200; ++i) {
        const quint32 n = MemberCredentials::NumeroCasuale(bound);
        QVERIFY(n < bound);
        seen.insert(n);
    }
    // Seeded afresh before each draw, the draws still differ from one another.
    QVERIFY(seen.size() >= (bound < 200 ? int(bound) / 2 + 1 : 150));
}

void TestMemberCredentials::cuts_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<quint32>("draw");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // As the rows expect, the user name is the identifier's digits followed by the draw's, kept to
    // eight characters, so 1 and 999999999 give 19999999. The password is the draw's digits, also
    // kept to eight.
    QTest::newRow("seven digits drawn") << qint64(7) << 1234567u << "71234567" << "1234567";
    QTest::newRow("short draw") << qint64(7) << 42u << "742" << "42";
    QTest::newRow("eight-digit identifier") << qint64(12345678) << 9u << "12345678" << "9";
    QTest::newRow("nine-digit identifier") << qint64(123456789) << 0u << "12345678" << "0";
    QTest::newRow("nine-digit draw") << qint64(1) << 999999999u << "19999999" << "99999999";
}

void TestMemberCredentials::cuts()
{
    QFETCH(qint64, id);
    QFETCH(quint32, draw);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QCOMPARE(MemberCredentials::userName(id, draw), user);
    QCOMPARE(MemberCredentials::password(draw), password);
}

QTEST_APPLESS_MAIN(TestMemberCredentials)
#include "tst_membercredentials.moc"
