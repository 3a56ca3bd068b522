/*
 * Checks SqlPlaceholders::toPositional, which replaces each :name from the given list with ? and
 * fills the output list with the replaced names in the order they appear, one entry per use.
 * Quoted text, double-quoted identifiers, comments and names not in the list are left as they are.
 */
#include "data/SqlPlaceholders.h"

#include <QtTest>

// Named parameters turned into the engine's positional ones: only the names bound, never
// inside quotes or comments, and never a variable of the statement's own block.
class TestSqlPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toPositional_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("order");

        // Only these three names are bound, so any other :name stays in the text.
        const QStringList po{QStringLiteral("p1"), QStringLiteral("o1"), QStringLiteral("k9")};
        // The reported order follows the statement, not the list: p1, then k9, then o1.
        QTest::newRow("in their order") << "UPDATE ISC SET NOTE=:p1 WHERE ID=:k9 AND NOTE IS NOT DISTINCT FROM :o1" << po
                                        << "UPDATE ISC SET NOTE=? WHERE ID=? AND NOTE IS NOT DISTINCT FROM ?"
                                        << QStringList{"p1", "k9", "o1"};
        QTest::newRow("a name used twice") << "SELECT * FROM ISC WHERE COGN=:p1 OR NOME=:p1" << po
                                           << "SELECT * FROM ISC WHERE COGN=? OR NOME=?" << QStringList{"p1", "p1"};
        // Only whole names are matched: :p10 is not :p1 followed by a 0, so it is left alone.
        QTest::newRow("longer name with the same start") << "VALUES (:p1, :p10)" << po << "VALUES (?, :p10)" << QStringList{"p1"};
        // :i is not in the list, so the block's own variable keeps its colon.
        QTest::newRow("block variable") << "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN UPDATE ISC SET NOTE = :p1 WHERE ID = :i; END"
                                        << po << "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN UPDATE ISC SET NOTE = ? WHERE ID = :i; END"
                                        << QStringList{"p1"};
        // The doubled quote in l''ora does not end the literal, so :o1 after it is still inside
        // the quotes.
        QTest::newRow("inside quotes") << "UPDATE ISC SET NOTE='ora :p1, l''ora :o1' WHERE ID=:k9" << po
                                       << "UPDATE ISC SET NOTE='ora :p1, l''ora :o1' WHERE ID=?" << QStringList{"k9"};
        QTest::newRow("quoted name") << "SELECT \":p1\" FROM T WHERE A=:o1" << po << "SELECT \":p1\" FROM T WHERE A=?"
                                     << QStringList{"o1"};
        QTest::newRow("comments") << "-- :p1\nSELECT /* :o1 */ :k9 FROM RDB$DATABASE" << po
                                  << "-- :p1\nSELECT /* :o1 */ ? FROM RDB$DATABASE" << QStringList{"k9"};
        // An unclosed quote makes the rest of the text a literal, so nothing is replaced and no
        // name is reported.
        QTest::newRow("unclosed quote") << "SELECT ':p1" << po << "SELECT ':p1" << QStringList{};
        // A colon with no name after it, or at the very end, is left untouched.
        QTest::newRow("colon alone") << "SELECT a: FROM T WHERE B = :" << po << "SELECT a: FROM T WHERE B = :" << QStringList{};
    }

    void toPositional()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, positional);
        QFETCH(QStringList, order);
        QStringList found;
        QCOMPARE(SqlPlaceholders::toPositional(sql, names, &found), positional);
        QCOMPARE(found, order);
    }
};

QTEST_GUILESS_MAIN(TestSqlPlaceholders)
#include "tst_sqlplaceholders.moc"
