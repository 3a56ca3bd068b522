#pragma once

#include "app/OrviaError.h"

// A template that cannot be read or printed, or an export that cannot be written.
// The message is Italian and names the file or the object at fault.
class ReportError : public OrviaError
{
public:
    using OrviaError::OrviaError;
};
