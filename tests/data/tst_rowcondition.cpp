#include "data/RowCondition.h"

#include <QtTest>

#include <map>

// A row is a map of field → UTF-8 text; a missing field is null.
using Row = std::map<QString, std::string>;

class TestRowCondition : public QObject
{
    Q_OBJECT

    static bool matches(const QString &condition, const Row &row)
    {
        static const QStringList known{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("SEDE"),
                                       QStringLiteral("GRADO"), QStringLiteral("EMAIL")};
        RowCondition c = RowCondition::parse(condition);
        c.bind([&](const QString &f) { return int(known.indexOf(f)); });
        return c.matches([&](int col) -> std::optional<std::string_view> {
            const auto it = row.find(known.at(col));
            if (it == row.end())
                return std::nullopt;
            return std::string_view(it->second);
        });
    }

private Q_SLOTS:
    void matching_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value"); // "<null>" for a null field
        QTest::addColumn<bool>("expected");

        // Prefix tests, case-sensitive.
        QTest::newRow("prefix upper") << "[COGN]='RO*'" << "COGN" << "ROSSI" << true;
        QTest::newRow("prefix other case") << "[COGN]='RO*'" << "COGN" << "Rossi" << false;
        QTest::newRow("mixed case, one letter") << "[COGN]='R*' OR [COGN]='r*'" << "COGN" << "Rossi" << true;
        QTest::newRow("mixed case, two letters") << "[COGN]='RO*' OR [COGN]='ro*'" << "COGN" << "Rossi" << false;
        QTest::newRow("second alternative") << "[COGN]='RO*' OR [COGN]='ro*'" << "COGN" << "rocca" << true;
        QTest::newRow("prefix longer than value") << "[COGN]='ROSSINI*'" << "COGN" << "ROSSI" << false;
        QTest::newRow("star inside is a character") << "[COGN]='A*B*'" << "COGN" << "A*BC" << true;
        QTest::newRow("star inside, no match") << "[COGN]='A*B*'" << "COGN" << "AXBC" << false;
        QTest::newRow("accented prefix") << "[NOME]='NICOLÒ*'" << "NOME" << "NICOLÒ ANDREA" << true;
        // Equality.
        QTest::newRow("equal") << "[GRADO]='INFANZIA' OR [GRADO]='PRIMARIA'" << "GRADO" << "PRIMARIA" << true;
        QTest::newRow("equal is not prefix") << "[GRADO]='PRIMARIA'" << "GRADO" << "PRIMARIA X" << false;
        QTest::newRow("other order not listed") << "[GRADO]='INFANZIA' OR [GRADO]='PRIMARIA'" << "GRADO"
                                                << "SECONDARIA I GRADO" << false;
        // Doubled quotes.
        QTest::newRow("apostrophe") << "[COGN]='D''ANGELO*'" << "COGN" << "D'ANGELO" << true;
        QTest::newRow("apostrophe, no match") << "[COGN]='D''A*'" << "COGN" << "DA" << false;
        // LIKE with % and _.
        QTest::newRow("like contains") << "SEDE LIKE '%ORIS%'" << "SEDE" << "IC ORISTANO 1" << true;
        QTest::newRow("like no match") << "SEDE LIKE '%CAGL%'" << "SEDE" << "IC ORISTANO 1" << false;
        QTest::newRow("like underscore one char") << "SEDE LIKE '%IC_OR%'" << "SEDE" << "IC ORISTANO" << true;
        QTest::newRow("like underscore needs a char") << "SEDE LIKE 'IC_'" << "SEDE" << "IC" << false;
        QTest::newRow("like underscore accented char") << "SEDE LIKE 'CAP_'" << "SEDE" << "CAPÈ" << true;
        QTest::newRow("like anchored") << "SEDE LIKE 'ORI%'" << "SEDE" << "IC ORISTANO" << false;
        QTest::newRow("like backtracking") << "SEDE LIKE '%AB%ABC'" << "SEDE" << "XABYABABC" << true;
        QTest::newRow("like case-sensitive") << "SEDE LIKE '%oris%'" << "SEDE" << "IC ORISTANO" << false;
        QTest::newRow("like bracketed field") << "[SEDE] LIKE '%1'" << "SEDE" << "IC ORISTANO 1" << true;
        // Null and empty never pass.
        QTest::newRow("null prefix") << "[EMAIL]='m*'" << "EMAIL" << "<null>" << false;
        QTest::newRow("empty prefix on empty") << "[EMAIL]='*'" << "EMAIL" << "" << false;
        QTest::newRow("empty equality on empty") << "[EMAIL]=''" << "EMAIL" << "" << false;
        QTest::newRow("null like %") << "EMAIL LIKE '%'" << "EMAIL" << "<null>" << false;
        QTest::newRow("blanks around =") << "[COGN] = 'RO*'" << "COGN" << "ROSSI" << true;
    }

    void matching()
    {
        QFETCH(QString, condition);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, expected);
        Row row;
        if (value != QLatin1String("<null>"))
            row[field] = value.toStdString();
        QCOMPARE(matches(condition, row), expected);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("empty") << "";
        QTest::newRow("unclosed quote") << "[COGN]='RO*";
        QTest::newRow("missing bracket") << "[COGN='RO*'";
        QTest::newRow("no operator") << "[COGN] 'RO'";
        QTest::newRow("value without quotes") << "[COGN]=RO";
        QTest::newRow("dangling OR") << "[COGN]='RO*' OR";
        QTest::newRow("two terms without OR") << "[COGN]='A' [NOME]='B'";
        QTest::newRow("garbage after") << "[COGN]='A' XYZ";
        QTest::newRow("no field") << "='A'";
    }

    void malformed()
    {
        QFETCH(QString, condition);
        try {
            RowCondition::parse(condition);
            QFAIL("malformed condition accepted");
        } catch (const ConditionError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Condizione di filtro non valida")));
        }
    }

    void unknownFieldIsNamed()
    {
        RowCondition c = RowCondition::parse(QStringLiteral("[COGNOME]='A*'"));
        try {
            c.bind([](const QString &) { return -1; });
            QFAIL("unknown field accepted");
        } catch (const ConditionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("COGNOME")));
        }
    }
};

QTEST_APPLESS_MAIN(TestRowCondition)
#include "tst_rowcondition.moc"
