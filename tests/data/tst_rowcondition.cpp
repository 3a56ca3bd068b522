/*
 * Checks RowCondition and LikePattern. RowCondition parses a filter of prefix, equality and LIKE
 * terms joined by OR. It is bound once by a callback from field name to column number, then
 * matched through a callback that gives each column's UTF-8 text, or nullopt for a null.
 * LikePattern, the % and _ matcher, is also checked on very long texts and against a plain table
 * matcher over every short pattern and text. Malformed text and unknown fields raise
 * ConditionError.
 */
#include "data/LikePattern.h"
#include "data/RowCondition.h"

#include <QtTest>

#include <algorithm>
#include <map>
#include <vector>

// A row is a map of field → UTF-8 text; a missing field is null.
using Row = std::map<QString, std::string>;

class TestRowCondition : public QObject
{
    Q_OBJECT

    static bool matches(const QString &condition, const Row &row)
    {
        // The five fields the tests can name. A field's place in this list is its column number,
        // and the match callback turns a column back into a row key through the same list.
        static const QStringList known{QStringLiteral("COGN"), QStringLiteral("NOME"), QStringLiteral("SEDE"),
                                       QStringLiteral("GRADO"), QStringLiteral("EMAIL")};
        RowCondition c = RowCondition::parse(condition);
        // indexOf gives -1 for a name not in the list, which is what unknownFieldIsNamed feeds
        // bind to get an error.
        c.bind([&](const QString &f) { return int(known.indexOf(f)); });
        return c.matches([&](int col) -> std::optional<std::string_view> {
            const auto it = row.find(known.at(col));
            // A field missing from the row is null and is given as nullopt, unlike a present empty
            // string, which is an empty view.
            if (it == row.end())
                return std::nullopt;
            // The view points into the row's own string, which lives until matches returns.
            return std::string_view(it->second);
        });
    }

    // Whether `text` matches `pattern`, by the table of every prefix pair: slow and plain.
    static bool likeReference(const QList<uint> &text, const QList<uint> &pattern)
    {
        // row[i] tells whether the pattern read so far matches the first i characters of the text.
        // At the start only the empty prefix is matched.
        const qsizetype n = text.size();
        std::vector<char> row(size_t(n) + 1, 0), next(size_t(n) + 1, 0);
        row[0] = 1;
        for (const uint c : pattern) {
            std::fill(next.begin(), next.end(), 0);
            for (qsizetype i = 0; i <= n; ++i) {
                // A '%' keeps every match already reached, or extends a match it made in this same
                // step by one character, so it can take any run. Any other character needs a match
                // one shorter and an equal text character, or any character for '_'. For example,
                // "%b" against "ab": after '%' row is 1,1,1, and 'b' sets next[2] from row[1].
                if (c == '%')
                    next[i] = row[i] || (i > 0 && next[i - 1]);
                else if (i > 0)
                    next[i] = row[i - 1] && (c == '_' || c == text[i - 1]);
            }
            // The finished step becomes the base for the next pattern character.
            std::swap(row, next);
        }
        // Only a match of the whole pattern against the whole text counts.
        return row[n];
    }

    // Every string of up to `longest` letters, the empty one first. Five letters up to length five
    // give 1+5+25+125+625+3125 = 3906 strings, and three letters give 364.
    static QStringList words(const QStringList &letters, int longest)
    {
        QStringList all{QString()};
        QStringList last{QString()};
        for (int k = 0; k < longest; ++k) {
            QStringList longer;
            for (const QString &w : last)
                for (const QString &l : letters)
                    longer << w + l;
            all += longer;
            last = longer;
        }
        return all;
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
        // Prefixes are case-sensitive, so a mixed-case name needs one alternative per spelling.
        // With two letters, "Rossi" starts with neither "RO" nor "ro".
        QTest::newRow("prefix other case") << "[COGN]='RO*'" << "COGN" << "Rossi" << false;
        QTest::newRow("mixed case, one letter") << "[COGN]='R*' OR [COGN]='r*'" << "COGN" << "Rossi" << true;
        QTest::newRow("mixed case, two letters") << "[COGN]='RO*' OR [COGN]='ro*'" << "COGN" << "Rossi" << false;
        QTest::newRow("second alternative") << "[COGN]='RO*' OR [COGN]='ro*'" << "COGN" << "rocca" << true;
        QTest::newRow("prefix longer than value") << "[COGN]='ROSSINI*'" << "COGN" << "ROSSI" << false;
        // Only a final * asks for a prefix. A * inside the quotes is an ordinary character that
        // must be in the value.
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
        // '_' needs exactly one character, and "IC" has none left after the two letters.
        QTest::newRow("like underscore needs a char") << "SEDE LIKE 'IC_'" << "SEDE" << "IC" << false;
        // '_' takes a whole accented character, although È is more than one byte in the UTF-8 the
        // row holds.
        QTest::newRow("like underscore accented char") << "SEDE LIKE 'CAP_'" << "SEDE" << "CAPÈ" << true;
        QTest::newRow("like anchored") << "SEDE LIKE 'ORI%'" << "SEDE" << "IC ORISTANO" << false;
        // The first "AB" leads nowhere, so the matcher must go on to the "ABABC" at the end.
        QTest::newRow("like backtracking") << "SEDE LIKE '%AB%ABC'" << "SEDE" << "XABYABABC" << true;
        QTest::newRow("like case-sensitive") << "SEDE LIKE '%oris%'" << "SEDE" << "IC ORISTANO" << false;
        QTest::newRow("like bracketed field") << "[SEDE] LIKE '%1'" << "SEDE" << "IC ORISTANO 1" << true;
        // Null and empty never pass.
        QTest::newRow("null prefix") << "[EMAIL]='m*'" << "EMAIL" << "<null>" << false;
        // A present but empty value fails even the empty prefix and the empty equality.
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
        // "<null>" leaves the field out of the row, so it reads as null.
        if (value != QLatin1String("<null>"))
            row[field] = value.toStdString();
        QCOMPARE(matches(condition, row), expected);
    }

    // Texts far longer than any field, against patterns that make a backtracking matcher
    // try every start: the answers must stay right (the time is watched by scripts/bench).
    void likeLongTexts_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // 50000 'a's in a pattern against 100000 'a's in a text: a matcher that retries from every
        // start would repeat the long run of comparisons many times.
        const QString a50k(50000, QLatin1Char('a'));
        const QString a100k(100000, QLatin1Char('a'));
        QTest::newRow("no b at the end") << QStringLiteral("%") + a50k + QStringLiteral("b") << a100k << false;
        QTest::newRow("b at the end") << QStringLiteral("%") + a50k + QStringLiteral("b") << a100k + QStringLiteral("b")
                                      << true;
        QTest::newRow("long run inside") << QStringLiteral("%") + a50k + QStringLiteral("%") << a100k << true;
        // The pattern needs 100001 'a's, one more than the text has.
        QTest::newRow("run longer than text") << QStringLiteral("%") + a100k + QStringLiteral("a%") << a100k << false;
        // Pieces with _ longer than one 64-bit word.
        const QString ab = QStringLiteral("a_").repeated(100);
        // The text is 301 characters long. Each "a_" pair of the piece finds an 'a' followed by an
        // 'è'.
        QTest::newRow("long piece with _") << QStringLiteral("%") + ab + QStringLiteral("%")
                                           << QStringLiteral("x") + QStringLiteral("aè").repeated(150) << true;
        QTest::newRow("long piece with _, no match") << QStringLiteral("%") + ab + QStringLiteral("b")
                                                     << QStringLiteral("ab").repeated(20000) << false;
        // With no % after it, the 200-character piece must match the last 200 characters of the
        // text, and "abab..." does.
        QTest::newRow("long piece with _ at the end") << QStringLiteral("%") + ab
                                                      << QStringLiteral("ab").repeated(20000) << true;
        // The leading 'a' and the 100 "a_" pairs take exactly the 201 'a's. Then % takes "zz", 'b'
        // takes 'b' and '_' takes 'è'.
        QTest::newRow("anchored both ends") << QStringLiteral("a") + ab + QStringLiteral("%b_")
                                            << QStringLiteral("a").repeated(201) + QStringLiteral("zzbè") << true;
    }

    void likeLongTexts()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(LikePattern(pattern.toStdString()).matches(text.toStdString()), expected);
    }

    // Every pattern of up to five characters of "a", "b", "è", "%" and "_" against every
    // text of up to five of "a", "b" and "è": the same answers as the plain table matcher.
    void likeAgreesWithReference()
    {
        // 3906 patterns against 364 texts make 1421784 comparisons.
        const QStringList patterns = words({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("è"),
                                            QStringLiteral("%"), QStringLiteral("_")},
                                           5);
        const QStringList texts = words({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("è")}, 5);
        for (const QString &pattern : patterns) {
            const LikePattern like(pattern.toStdString());
            // The reference works on code points, so 'è' is one character to it, while LikePattern
            // gets the UTF-8 bytes.
            const QList<uint> p = pattern.toUcs4();
            for (const QString &text : texts) {
                // The first disagreement ends the test and names both the text and the pattern.
                if (like.matches(text.toStdString()) != likeReference(text.toUcs4(), p))
                    QFAIL(qPrintable(QStringLiteral("'%1' LIKE '%2'").arg(text, pattern)));
            }
        }
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("condition");
        // An empty condition is malformed too, not a filter that passes every row.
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
            // Every parse error message starts with the same Italian text.
            QVERIFY(e.message().startsWith(QStringLiteral("Condizione di filtro non valida")));
        }
    }

    void unknownFieldIsNamed()
    {
        RowCondition c = RowCondition::parse(QStringLiteral("[COGNOME]='A*'"));
        try {
            // A binder that knows no field makes COGNOME unknown. The error must name the field
            // that was not found.
            c.bind([](const QString &) { return -1; });
            QFAIL("unknown field accepted");
        } catch (const ConditionError &e) {
            QVERIFY(e.message().contains(QStringLiteral("COGNOME")));
        }
    }
};

QTEST_APPLESS_MAIN(TestRowCondition)
#include "tst_rowcondition.moc"
