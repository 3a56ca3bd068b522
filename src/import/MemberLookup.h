#pragma once

#include "import/SqlStatement.h"

// Asks the member table, through the index on the tax code, whether a code is
// registered, hidden members included. Each question is a fresh statement, so it
// sees the members inserted a moment earlier by this run or by other operators.
class MemberLookup
{
public:
    explicit MemberLookup(Connection &connection);

    // True when a member's CF equals `code` exactly: letter case and blanks count.
    bool exists(const QString &code);

private:
    SqlStatement m_query;
};
