#pragma once

#include "reports/ReportError.h"

// An expression of a template that cannot be read or evaluated.
class ExpressionError : public ReportError
{
public:
    using ReportError::ReportError;
};
