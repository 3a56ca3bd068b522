#pragma once

#include "app/OrviaError.h"

// A file chosen for import that cannot be read: missing, empty, damaged, locked
// with a password, or not of the form its name promises. The message names the
// file and says what to do, in Italian.
class ImportFileError : public OrviaError
{
public:
    using OrviaError::OrviaError;
};
