#pragma once

#include "reports/Expression.h"
#include "reports/ExpressionContext.h"

#include <QVariant>

// Evaluates parsed expressions. Arithmetic follows the report language: '+' joins
// texts, integers stay integers until divided, null reads as 0 or the empty text,
// and a division by zero gives null rather than stopping the report.
class ExpressionEvaluator
{
public:
    static QVariant evaluate(const Expression &e, ExpressionContext &context);
    static QVariant evaluate(const Expression::Node &n, ExpressionContext &context);
    static bool truth(const QVariant &v);
    // -1, 0, 1; texts compare case-sensitively, numbers and dates by value.
    static int compare(const QVariant &a, const QVariant &b);

private:
    static QVariant binary(Expression::Node::Op op, const QVariant &a, const QVariant &b);
    static QVariant call(const Expression::Node &n, ExpressionContext &context);
};
