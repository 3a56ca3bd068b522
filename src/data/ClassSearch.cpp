/*
 * Maps the three searchable columns of the class register, by their position in entries(), to
 * field names, and turns typed text into a prefix condition on the chosen field.
 */
#include "data/ClassSearch.h"

#include "data/MemberSearch.h"

namespace ClassSearch {

namespace {

QString prefixTerm(const QString &field, const QString &value)
{
    // Builds a term such as [DEN]= followed by the quoted text with a trailing *, so the field's
    // value must begin with the text.
    return QLatin1Char('[') + field + QStringLiteral("]=") + MemberSearch::quoted(value + QLatin1Char('*'));
}

} // namespace

const QStringList &entries()
{
    static const QStringList list{QStringLiteral("Cod. SIDI"), QStringLiteral("Grado"), QStringLiteral("Denominazione")};
    return list;
}

QString field(int position)
{
    static const QStringList fields{QStringLiteral("SIDI"), QStringLiteral("GRA"), QStringLiteral("DEN")};
    return position >= 0 && position < fields.size() ? fields.at(position) : QString();
}

QString condition(int position, const QString &text, bool asTyped, const QLocale &locale)
{
    const QString f = field(position);
    if (f.isEmpty())
        return QString();
    if (asTyped || f == QLatin1String("DEN"))
        return prefixTerm(f, text);
    // Code and grade get two terms joined by OR. For example, "ab" on Grado becomes the GRA term
    // for "AB*" OR the one for "ab*".
    return prefixTerm(f, locale.toUpper(text)) + QStringLiteral(" OR ") + prefixTerm(f, locale.toLower(text));
}

} // namespace ClassSearch
