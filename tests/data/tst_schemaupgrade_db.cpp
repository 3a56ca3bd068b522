#include "app/AppConfig.h"
#include "data/Connection.h"
#include "data/MemberViews.h"
#include "data/SchemaUpgrade.h"
#include "data/SchoolRegister.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>
#include <vector>

// The indexes that serve the lists' order: an older database gets them by an upgrade that
// can run any number of times, and no list shows other rows or another order for them.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

    const QString m_script = QStringLiteral(ORVIA_SOURCE_DIR "/db/member_schema.sql");
    const QStringList m_orderIndexes{QStringLiteral("IDX_ISC_COGN_NOME"), QStringLiteral("IDX_SCU_NOME"),
                                     QStringLiteral("IDX_SCU_COMUNE"), QStringLiteral("IDX_CLA_SIDI_GRA")};

    static QStringList listStatements()
    {
        QStringList sql;
        for (const auto &v : MemberViews::radioViews())
            sql << v.sql;
        for (const auto &v : MemberViews::menuViews()) {
            if (!v.sql.isEmpty())
                sql << v.sql;
        }
        for (const auto &k : SchoolRegister::kindFilters()) {
            if (!k.sql.isEmpty())
                sql << k.sql;
        }
        sql << QStringLiteral("SELECT * FROM SCU ORDER BY COMUNE") << QStringLiteral("SELECT * FROM CLA ORDER BY SIDI, GRA");
        return sql;
    }

    // Every row of every list, each as all its values, in the order the engine gives them.
    // Rows equal in every column of the ORDER BY (namesakes) stand in the order of their ID
    // under the index and in whatever order the engine's sort leaves them without it: they
    // are compared in ID order. `tiesByEntry` tells whether the engine gave them so.
    static QStringList everyList(Connection &c, bool *tiesByEntry = nullptr)
    {
        QStringList out;
        if (tiesByEntry)
            *tiesByEntry = true;
        for (const QString &sql : listStatements()) {
            out << sql;
            const QStringList keys = sql.section(QStringLiteral("ORDER BY "), 1).split(QStringLiteral(", "));
            QSqlQuery q = c.run(sql);
            const QSqlRecord rec = q.record();
            std::vector<std::pair<QString, QStringList>> rows; // order key, values (ID last)
            while (q.next()) {
                QStringList row;
                QString key;
                // The engine compares text as if padded with blanks: "ROSSI " is "ROSSI".
                static const QRegularExpression trailing(QStringLiteral(" +$"));
                for (const QString &k : keys)
                    key += q.value(rec.indexOf(k)).toString().remove(trailing) + QLatin1Char('|');
                for (int i = 0; i < rec.count(); ++i)
                    row << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                const int id = rec.indexOf(QStringLiteral("ID")); // none in the classes, keyed by SIDI
                row << (id < 0 ? QString() : q.value(id).toString().rightJustified(8, QLatin1Char('0')));
                rows.push_back({key, row});
            }
            for (size_t i = 0; i < rows.size();) {
                size_t end = i + 1;
                while (end < rows.size() && rows[end].first == rows[i].first)
                    ++end;
                auto byId = [](const auto &a, const auto &b) { return a.second.last() < b.second.last(); };
                if (tiesByEntry && !std::is_sorted(rows.begin() + long(i), rows.begin() + long(end), byId))
                    *tiesByEntry = false;
                std::sort(rows.begin() + long(i), rows.begin() + long(end), byId);
                i = end;
            }
            for (const auto &r : rows)
                out << r.second.join(QLatin1Char('|'));
        }
        return out;
    }

    static QStringList indexes(Connection &c)
    {
        QStringList names;
        QSqlQuery q = c.run(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDX_'"));
        while (q.next())
            names << q.value(0).toString();
        names.sort();
        return names;
    }

private Q_SLOTS:
    void upgradeAddsTheOrderIndexesOnceAndKeepsEveryList()
    {
        TestDatabase db;
        db.create(300);
        // Namesakes entered out of key order, missing names and accents: where an index walk
        // could part from a sort.
        db.exec({QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (900, 'ROSSI', 'MARIO')"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (800, 'ROSSI', 'MARIO')"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (850, 'ROSSI', 'MARIO')"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (700, NULL, 'ANNA')"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (710, 'NICOLÒ', NULL)"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (720, 'NICOLO', 'À')"),
                 QStringLiteral("INSERT INTO ISC (ID, COGN, NOME) VALUES (730, 'ROSSI ', 'MARIO')"),
                 QStringLiteral("UPDATE ISC SET NOME = 'MARIO' WHERE ID = 5"),
                 QStringLiteral("UPDATE ISC SET COGN = 'ROSSI' WHERE ID = 5")});

        Connection c(QStringLiteral("upgrade"));
        c.setParams(db.location(), AppConfig::dbUser(), AppConfig::dbPassword());
        c.connect();
        QVERIFY(indexes(c).contains(QStringLiteral("IDX_ISC_COGN_NOME")));
        bool tiesByEntry = false;
        const QStringList withIndexes = everyList(c, &tiesByEntry);
        QVERIFY(tiesByEntry);

        // A database made before these indexes existed.
        for (const QString &name : m_orderIndexes)
            c.execSql(QStringLiteral("DROP INDEX ") + name);
        QCOMPARE(indexes(c), QStringList{QStringLiteral("IDX_ISC_CF")});
        const QStringList without = everyList(c);
        QCOMPARE(without, withIndexes);

        const QStringList added = SchemaUpgrade::addMissingIndexes(c, m_script);
        QCOMPARE(added.size(), m_orderIndexes.size());
        QVERIFY(added.contains(QStringLiteral("IDX_ISC_COGN_NOME ON ISC (COGN, NOME, ID)")));
        QStringList all = m_orderIndexes;
        all << QStringLiteral("IDX_ISC_CF");
        all.sort();
        QCOMPARE(indexes(c), all);
        QCOMPARE(everyList(c, &tiesByEntry), withIndexes);
        QVERIFY(tiesByEntry);

        // Run again: nothing left to add, nothing changed.
        QCOMPARE(SchemaUpgrade::addMissingIndexes(c, m_script), QStringList());
        QCOMPARE(indexes(c), all);
        c.disconnect();
    }

    void scriptIndexesAreFound()
    {
        const QStringList found = SchemaUpgrade::indexStatements(QStringLiteral(
            "CREATE TABLE T (A INTEGER);\n"
            "-- CREATE INDEX IN_A_COMMENT ON T (A);\n"
            "create descending index IDX_T_A on T (A);\n"
            "CREATE UNIQUE INDEX IDX_T_U ON T\n  (A);\n"
            "INSERT INTO T (A) VALUES (1);\n"));
        QCOMPARE(found, (QStringList{QStringLiteral("create descending index IDX_T_A on T (A)"),
                                     QStringLiteral("CREATE UNIQUE INDEX IDX_T_U ON T\n  (A)")}));
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade_db.moc"
