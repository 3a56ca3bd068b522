#pragma once

#include "reports/Expression.h"

#include <QVariant>

// What an expression reads from the report being laid out: the current row's fields,
// the system variables and the aggregates.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    virtual QVariant fieldValue(const Expression::Node &field) = 0;
    // Throws ExpressionError for a name it does not know.
    virtual QVariant variableValue(const Expression::Node &variable) = 0;
    virtual QVariant aggregateValue(const Expression::Node &call) = 0;
};
