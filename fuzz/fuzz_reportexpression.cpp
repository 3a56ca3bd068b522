// The expression language of templates: parse a text as an expression and as the text
// of a memo ("literal [expression #format] literal"), and evaluate what parses against
// a row whose fields and variables answer with a text, a number, a date and null in turn.
//
// Input: the text, UTF-8.
#include "reports/ExpressionEvaluator.h"
#include "reports/MemoText.h"

#include <QDate>

#include <cstdint>

namespace {

class Row : public ExpressionContext
{
public:
    QVariant fieldValue(const Expression::Node &n) override { return pick(n.name.size()); }
    QVariant variableValue(const Expression::Node &n) override { return pick(n.name.size() + 1); }
    QVariant aggregateValue(const Expression::Node &n) override { return pick(int(n.args.size()) + 2); }

private:
    static QVariant pick(qsizetype k)
    {
        switch (k % 5) {
        case 0: return QStringLiteral("ROSSI àè");
        case 1: return qlonglong(-42);
        case 2: return 1234.5;
        case 3: return QDate(1970, 3, 9);
        default: return QVariant();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Row row;
    try {
        const Expression e = Expression::parse(text);
        ExpressionEvaluator::evaluate(e, row);
    } catch (const ReportError &) {
    }
    try {
        const MemoText memo = MemoText::parse(text);
        TemplateObject::DisplayFormat numeric;
        numeric.kind = TemplateObject::FormatKind::Numeric;
        numeric.format = QStringLiteral("%2.2n");
        memo.evaluate(row, {}, false);
        memo.evaluate(row, numeric, true);
    } catch (const ReportError &) {
    }
    return 0;
}
