#pragma once

#include "app/OrviaError.h"
#include "data/LikePattern.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ConditionError : public OrviaError
{
public:
    using OrviaError::OrviaError;
};

// The client-side row condition of a dataset: alternatives joined by " OR ", each
//   [FIELD]='value'      the field equals the value
//   [FIELD]='value*'     the field begins with the value (only a trailing * marks the prefix)
//   FIELD LIKE 'p%t_n'   SQL pattern: % any run of characters, _ exactly one character
// A single quote inside a value is written twice. Comparison is case-sensitive, and a
// field that is null or empty never matches.
class RowCondition
{
public:
    struct Term
    {
        enum class Op { Equal, Prefix, Like };
        Op op = Op::Equal;
        QString field;
        std::string value; // UTF-8, without quotes and without the prefix marker
        LikePattern like;  // the value read as a pattern, for LIKE terms
        int column = -1;
    };

    RowCondition() = default;

    // Throws ConditionError on malformed text.
    static RowCondition parse(const QString &text);

    // Resolves the field names to columns; `columnOf` answers -1 for an unknown field.
    // Throws ConditionError naming the first unknown field.
    void bind(const std::function<int(const QString &)> &columnOf);

    const QVector<Term> &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }

    // `cell(column)` gives the UTF-8 text of a cell of the row, or nothing for null.
    template <typename CellText>
    bool matches(const CellText &cell) const
    {
        for (const Term &t : m_terms) {
            const std::optional<std::string_view> v = cell(t.column);
            if (!v || v->empty())
                continue;
            if (termMatches(t, *v))
                return true;
        }
        return false;
    }

private:
    static bool termMatches(const Term &t, std::string_view v)
    {
        switch (t.op) {
        case Term::Op::Equal:
            return v == t.value;
        case Term::Op::Prefix:
            return v.size() >= t.value.size() && v.compare(0, t.value.size(), t.value) == 0;
        case Term::Op::Like:
            return t.like.matches(v);
        }
        return false;
    }

    QVector<Term> m_terms;
};
