/*
 * Turns the operator's search column and typed text into a row condition on ISC. A fixed table
 * pairs each list entry with the field it searches and how the text is cased and matched.
 * entries() and field() read that table by position, and condition() uses the same position to
 * choose the table row, then builds one or two prefix terms or a LIKE term, always passing the
 * text through quoted().
 */
#include "data/MemberSearch.h"

namespace MemberSearch {

namespace {

enum class Kind {
    UpperOrLowerPrefix, // "[F]='UP*' OR [F]='lo*'"
    UpperPrefix,        // "[F]='UP*'"
    LowerPrefix,        // "[F]='lo*'"
    AsTypedPrefix,      // "[F]='t*'"
    UpperContains,      // "F LIKE '%UP%'"
};

// One searchable column: the caption shown in the list, the ISC field, and how typed text is
// matched against it.
struct Column
{
    QString entry;
    QString field;
    Kind kind;
};

// Built once on first call. The order here fixes the positions that entries(), field() and
// condition() share.
const QVector<Column> &columns()
{
    static const QVector<Column> list{
        {QStringLiteral("Cognome"), QStringLiteral("COGN"), Kind::UpperOrLowerPrefix},
        {QStringLiteral("Nome"), QStringLiteral("NOME"), Kind::UpperOrLowerPrefix},
        {QStringLiteral("Codice Fiscale"), QStringLiteral("CF"), Kind::UpperPrefix},
        {QStringLiteral("Telefono"), QStringLiteral("TEL"), Kind::AsTypedPrefix},
        {QStringLiteral("Cellulare"), QStringLiteral("CELL"), Kind::AsTypedPrefix},
        {QStringLiteral("E-mail"), QStringLiteral("EMAIL"), Kind::LowerPrefix},
        {QStringLiteral("Codice materia"), QStringLiteral("CODMAT"), Kind::AsTypedPrefix},
        {QStringLiteral("Istituto (alias)"), QStringLiteral("SEDE"), Kind::UpperContains},
        {QStringLiteral("Ufficio"), QStringLiteral("UFF"), Kind::UpperPrefix},
        {QStringLiteral("Comune residenza"), QStringLiteral("RCOM"), Kind::UpperPrefix},
        {QStringLiteral("Note"), QStringLiteral("NOTE"), Kind::UpperOrLowerPrefix},
    };
    return list;
}

// The asterisk is appended before quoting, so it lands inside the quotes: field COGN and "Ros"
// give "[COGN]='Ros*'".
QString prefixTerm(const QString &field, const QString &value)
{
    return QLatin1Char('[') + field + QStringLiteral("]=") + quoted(value + QLatin1Char('*'));
}

} // namespace

const QStringList &entries()
{
    static const QStringList list = [] {
        QStringList out;
        for (const Column &c : columns())
            out << c.entry;
        return out;
    }();
    return list;
}

QString field(int position)
{
    return position >= 0 && position < columns().size() ? columns().at(position).field : QString();
}

QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString condition(int position, const QString &text, const QLocale &locale)
{
    if (position < 0 || position >= columns().size())
        return QString();
    const Column &c = columns().at(position);
    switch (c.kind) {
    // Both casings are tried, so position 0 with "Ros" gives "[COGN]='ROS*' OR [COGN]='ros*'".
    case Kind::UpperOrLowerPrefix:
        return prefixTerm(c.field, locale.toUpper(text)) + QStringLiteral(" OR ")
             + prefixTerm(c.field, locale.toLower(text));
    case Kind::UpperPrefix:
        return prefixTerm(c.field, locale.toUpper(text));
    case Kind::LowerPrefix:
        return prefixTerm(c.field, locale.toLower(text));
    case Kind::AsTypedPrefix:
        return prefixTerm(c.field, text);
    case Kind::UpperContains:
        // Position 7 with "liceo" gives "SEDE LIKE '%LICEO%'". The text may stand anywhere in the
        // field, unlike in the prefix kinds.
        return c.field + QStringLiteral(" LIKE ") + quoted(QLatin1Char('%') + locale.toUpper(text) + QLatin1Char('%'));
    }
    // Reached only for a kind value with no case above; such a value yields no condition.
    return QString();
}

} // namespace MemberSearch
