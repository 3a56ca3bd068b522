#include "import/MemberLookup.h"

MemberLookup::MemberLookup(Connection &connection)
    : m_query(connection, QStringLiteral("SELECT CF FROM ISC WHERE CF = :CF"), SqlStatement::Kind::Query)
{
}

bool MemberLookup::exists(const QString &code)
{
    m_query.exec({{QStringLiteral("CF"), SqlStatement::text(code)}});
    // The database's equality ignores trailing blanks; the stored code must match as it is.
    bool found = false;
    while (!found && m_query.next())
        found = m_query.value(0).toString() == code;
    return found;
}
