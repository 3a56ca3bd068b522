/*
 * Checks the report expression language end to end against one fixed row. RowContext serves fields
 * by upper-cased name, three page and line variables, and no aggregates. evalText parses an
 * expression, evaluates it against a fresh context and turns the result into text with
 * ValueFormatter, so the expected strings also show the output formatting, with a decimal comma
 * and a thousands dot. Further slots check that malformed expressions fail to parse with one
 * message prefix. They also check that memo texts evaluate each bracketed expression with an
 * inline format or the object's display format.
 */
#include "reports/ExpressionEvaluator.h"
#include "reports/MemoText.h"
#include "reports/ValueFormatter.h"

#include <QtTest>

namespace {

// Fields and variables by name, as a report row would give them.
class RowContext : public ExpressionContext
{
public:
    // NOTE holds a null value for the null rows; QUOTA is a double and ID an integer for the
    // formatting rows.
    QVariantMap fields{
        {QStringLiteral("COGN"), QStringLiteral("ROSSI")},
        {QStringLiteral("NOME"), QStringLiteral("MARIO")},
        {QStringLiteral("QUOTA"), 1234.5},
        {QStringLiteral("ID"), 42},
        {QStringLiteral("NDATA"), QDate(1970, 3, 9)},
        {QStringLiteral("NOTE"), QVariant()},
    };
    // The keys are upper case, while the expressions write Page#, Line# and TotalPages#.
    QVariantMap variables{
        {QStringLiteral("LINE#"), 7},
        {QStringLiteral("PAGE#"), 3},
        {QStringLiteral("TOTALPAGES#"), 12},
    };

    // The table part of the field reference plays no role here, and an unknown field gives an
    // invalid QVariant.
    QVariant fieldValue(const Expression::Node &n) override { return fields.value(n.name.toUpper()); }
    // Unlike fieldValue, the name is used as the node gives it, without changing case; an unknown
    // variable throws ExpressionError.
    QVariant variableValue(const Expression::Node &n) override
    {
        if (!variables.contains(n.name))
            throw ExpressionError(QStringLiteral("variabile sconosciuta"));
        return variables.value(n.name);
    }
    // Every aggregate evaluates to null.
    QVariant aggregateValue(const Expression::Node &) override { return QVariant(); }
};

// A fresh context on each call, so no row can see another row's changes.
QString evalText(const QString &expression)
{
    RowContext ctx;
    return ValueFormatter::toText(ExpressionEvaluator::evaluate(Expression::parse(expression), ctx));
}

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluates_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("precedence") << "1 + 2 * 3" << "7";
        QTest::newRow("parentheses") << "(1 + 2) * 3" << "9";
        QTest::newRow("unary minus") << "-3 + 1" << "-2";
        // Division gives a decimal, shown with a comma: 7 / 2 is 3,5.
        QTest::newRow("division is decimal") << "7 / 2" << "3,5";
        // div and mod bind like multiplication. 7 div 2 is 3, and 7 mod 2 is 1, which times 10 is
        // 10; 3 + 10 gives 13.
        QTest::newRow("div and mod") << "7 div 2 + 7 mod 2 * 10" << "13";
        // A division by zero gives a value that formats to empty text rather than raising an
        // error.
        QTest::newRow("division by zero prints nothing") << "1 / 0" << "";
        QTest::newRow("field in angle brackets") << "<ISC.\"COGN\">" << "ROSSI";
        QTest::newRow("field without brackets") << "ISC.\"NOME\"" << "MARIO";
        QTest::newRow("text joined") << "<ISC.\"COGN\"> + ' ' + <ISC.\"NOME\">" << "ROSSI MARIO";
        QTest::newRow("text and number") << "'N. ' + <ISC.\"ID\">" << "N. 42";
        QTest::newRow("null reads as zero") << "<ISC.\"NOTE\"> + 1" << "1";
        QTest::newRow("null equals empty text") << "IIF(<ISC.\"NOTE\"> = '', 'vuoto', 'pieno')" << "vuoto";
        QTest::newRow("comparison then or") << "IIF(<ISC.\"ID\"> = 1 or <ISC.\"ID\"> = 42, 'si', 'no')" << "si";
        QTest::newRow("texts compare with case") << "IIF(<ISC.\"COGN\"> = 'Rossi', 'si', 'no')" << "no";
        QTest::newRow("dates compare") << "IIF(<ISC.\"NDATA\"> < StrToDate('01/01/1980'), 'prima', 'dopo')" << "prima";
        QTest::newRow("not") << "not (1 = 2)" << "Vero";
        // Line# is 7, and 7 mod 2 is 1, which IIF takes as true.
        QTest::newRow("line mod 2 as condition") << "IIF(<Line#> mod 2, 'dispari', 'pari')" << "dispari";
        QTest::newRow("copy") << "Copy('ABCDEF', 2, 3)" << "BCD";
        QTest::newRow("copy past the end") << "Copy('AB', 5, 3)" << "";
        QTest::newRow("copy of a field") << "Copy(<ISC.\"COGN\">, 1, 1)" << "R";
        QTest::newRow("format float grouped") << "FormatFloat('#,##0.00', <ISC.\"QUOTA\">)" << "1.234,50";
        QTest::newRow("format float optional decimals") << "FormatFloat('0.##', 2)" << "2";
        // -1.25 uses the negative section and rounds to one decimal, giving (1,3).
        QTest::newRow("format float negative section") << "FormatFloat('0.0;(0.0)', -1.25)" << "(1,3)";
        QTest::newRow("format date time") << "FormatDateTime('dd/mm/yyyy', <ISC.\"NDATA\">)" << "09/03/1970";
        QTest::newRow("month name and minutes") << "FormatDateTime('d mmmm yyyy hh:nn', <ISC.\"NDATA\">)" << "9 marzo 1970 00:00";
        QTest::newRow("upper and trim") << "UpperCase(Trim('  abc '))" << "ABC";
        // Length('abc') is 3, which times 10 is 30; adding 3, the position of 'c', gives 33.
        QTest::newRow("length and pos") << "Length('abc') * 10 + Pos('c', 'abc')" << "33";
        // A doubled quote is one quote inside the string, and # followed by a number is a
        // character.
        QTest::newRow("pascal string") << "'l''ora' + #33" << "l'ora!";
        QTest::newRow("page variables") << "<Page#> + ' di ' + <TotalPages#>" << "3 di 12";
        // Round(2.6) is 3 and Trunc(2.6) is 2.
        QTest::newRow("round") << "Round(2.6) + Trunc(2.6)" << "5";
    }

    void evaluates()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(evalText(expression), expected);
    }

    void refusesBadExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("dangling operator") << "1 +";
        QTest::newRow("unknown function") << "Frobnica(1)";
        QTest::newRow("wrong argument count") << "IIF(1, 2)";
        QTest::newRow("unclosed field") << "<ISC.\"COGN\"";
        QTest::newRow("unclosed string") << "'abc";
        QTest::newRow("unclosed parenthesis") << "(1 + 2";
        // Five thousand nested parentheses are expected to fail with the same message as any other
        // bad expression.
        QTest::newRow("nesting without end") << QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')'));
    }

    void refusesBadExpressions()
    {
        QFETCH(QString, expression);
        try {
            Expression::parse(expression);
            QFAIL("parsed");
        } catch (const ExpressionError &e) {
            // On failure, the actual message is printed.
            QVERIFY2(e.message().startsWith(QStringLiteral("Espressione non valida")), qPrintable(e.message()));
        }
    }

    void memoTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // display format kind
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // The kinds go through the data table as int and are cast back when the format is built.
        const int none = int(TemplateObject::FormatKind::Text);
        const int numeric = int(TemplateObject::FormatKind::Numeric);
        const int date = int(TemplateObject::FormatKind::DateTime);
        QTest::newRow("literal and fields") << "Socio: [ISC.\"COGN\"] [ISC.\"NOME\"]" << none << "" << "Socio: ROSSI MARIO";
        QTest::newRow("page numbers") << "Pagina [Page#] di [TotalPages#]" << none << "" << "Pagina 3 di 12";
        QTest::newRow("inline money") << "[<ISC.\"QUOTA\"> #n%2,2m]" << none << "" << "1.234,50 €";
        QTest::newRow("inline fixed") << "[<ISC.\"QUOTA\"> #n%2.2f]" << none << "" << "1234,50";
        QTest::newRow("inline mask") << "[<ISC.\"QUOTA\"> #n#,##0]" << none << "" << "1.235";
        QTest::newRow("inline date") << "[<ISC.\"NDATA\"> #dd mmm yyyy]" << none << "" << "9 mar 1970";
        QTest::newRow("display format numeric") << "[ISC.\"QUOTA\"]" << numeric << "%2.2n" << "1.234,50";
        // The display format applies to each value separately, giving 1234,5 and 42,0.
        QTest::newRow("display format on each value") << "[ISC.\"QUOTA\"] / [ISC.\"ID\"]" << numeric << "%2.1f" << "1234,5 / 42,0";
        QTest::newRow("display format date") << "Nato il [ISC.\"NDATA\"]" << date << "dd/mm/yy" << "Nato il 09/03/70";
        // A bracket that never closes stays literal text.
        QTest::newRow("unclosed bracket is text") << "[ISC.\"COGN\"] [non chiusa" << none << "" << "ROSSI [non chiusa";
        // A bracket inside a quoted string does not close the expression.
        QTest::newRow("quoted bracket inside") << "[IIF(1 = 1, ']', 'x')]" << none << "" << "]";
    }

    void memoTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        TemplateObject::DisplayFormat f;
        f.kind = TemplateObject::FormatKind(kind);
        f.format = format;
        RowContext ctx;
        QCOMPARE(MemoText::parse(text).evaluate(ctx, f, false), expected);
    }

    void memoKeepsSingleValueAndHidesZeros()
    {
        RowContext ctx;
        ctx.fields.insert(QStringLiteral("ZERO"), 0);
        QVariant value;
        const MemoText single = MemoText::parse(QStringLiteral("[ISC.\"QUOTA\"]"));
        // A memo made of one expression also hands back its raw value through the last argument.
        QCOMPARE(single.evaluate(ctx, {}, false, &value), QStringLiteral("1234,5"));
        QCOMPARE(value, QVariant(1234.5));
        // With the third argument true, a zero value prints as nothing, leaving just the literal
        // text.
        QCOMPARE(MemoText::parse(QStringLiteral("Totale: [ISC.\"ZERO\"]")).evaluate(ctx, {}, true), QStringLiteral("Totale: "));
        // Literal text around the bracket makes the memo more than a single expression.
        QVERIFY(!MemoText::parse(QStringLiteral("N. [ISC.\"ID\"]")).isSingleExpression());
    }
};

QTEST_MAIN(TestExpression)
#include "tst_expression.moc"
