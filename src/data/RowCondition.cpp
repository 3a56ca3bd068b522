/*
 * Turns condition text into a list of terms, then ties each term's field to a column. A Parser
 * walks the text with one position index, reading a field, an operator and a quoted value for each
 * term, and expects OR between terms. Any mismatch throws ConditionError quoting the whole text.
 * parse must come before bind, and bind before matching, because a term's column stays -1 until
 * bind sets it.
 */
#include "data/RowCondition.h"

namespace {

class Parser
{
public:
    // Holds only a reference to the text, so the parser must not outlive it; parse uses it as a
    // temporary within one expression.
    explicit Parser(const QString &text) : m_text(text) {}

    QVector<RowCondition::Term> run()
    {
        QVector<RowCondition::Term> terms;
        skipBlanks();
        if (atEnd())
            fail(QStringLiteral("la condizione è vuota"));
        // Alternates term and OR until the text ends: "A='x' OR" fails after OR, while "A='x'
        // B='y'" fails for lack of OR.
        for (;;) {
            terms.append(term());
            skipBlanks();
            if (atEnd())
                break;
            if (!takeWord(QStringLiteral("OR")))
                fail(QStringLiteral("atteso OR alla posizione %1").arg(m_pos + 1));
            skipBlanks();
            if (atEnd())
                fail(QStringLiteral("manca un termine dopo OR"));
        }
        return terms;
    }

private:
    RowCondition::Term term()
    {
        RowCondition::Term t;
        t.field = fieldName();
        skipBlanks();
        bool like = false;
        if (peek() == QLatin1Char('=')) {
            ++m_pos;
        } else if (takeWord(QStringLiteral("LIKE"))) {
            like = true;
        } else {
            fail(QStringLiteral("atteso = oppure LIKE dopo il campo %1").arg(t.field));
        }
        skipBlanks();
        QString value = quoted();
        // Only '=' terms can become Prefix: in "F LIKE 'ab*'" the * stays in the pattern, while
        // "F='ab*'" becomes Prefix with value ab.
        if (like) {
            t.op = RowCondition::Term::Op::Like;
        } else if (value.endsWith(QLatin1Char('*'))) {
            t.op = RowCondition::Term::Op::Prefix;
            value.chop(1);
        }
        t.value = value.toStdString();
        if (like)
            t.like = LikePattern(t.value);
        return t;
    }

    QString fieldName()
    {
        // The brackets are optional, and a name is a run of letters, digits, _ and $, so both
        // [COD] and COD read as COD.
        const bool bracket = peek() == QLatin1Char('[');
        if (bracket)
            ++m_pos;
        const int start = m_pos;
        while (!atEnd() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')
                            || m_text.at(m_pos) == QLatin1Char('$')))
            ++m_pos;
        if (m_pos == start)
            fail(QStringLiteral("atteso il nome di un campo alla posizione %1").arg(start + 1));
        const QString name = m_text.mid(start, m_pos - start);
        if (bracket) {
            if (peek() != QLatin1Char(']'))
                fail(QStringLiteral("manca la parentesi ] dopo il campo %1").arg(name));
            ++m_pos;
        }
        return name;
    }

    QString quoted()
    {
        if (peek() != QLatin1Char('\''))
            fail(QStringLiteral("atteso un valore tra apici alla posizione %1").arg(m_pos + 1));
        ++m_pos;
        QString value;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("manca l'apice di chiusura"));
            const QChar c = m_text.at(m_pos++);
            // A doubled quote stands for one quote and does not end the value: 'l''ora' gives
            // l'ora.
            if (c == QLatin1Char('\'')) {
                if (peek() == QLatin1Char('\'')) {
                    value += c;
                    ++m_pos;
                    continue;
                }
                return value;
            }
            value += c;
        }
    }

    bool takeWord(const QString &word)
    {
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const int after = m_pos + word.size();
        // The word must end at a blank, a quote or the end of the text, so ORDER is not taken for
        // OR, while LIKE'a%' still reads as LIKE.
        if (after < m_text.size() && !m_text.at(after).isSpace() && m_text.at(after) != QLatin1Char('\''))
            return false;
        m_pos = after;
        return true;
    }

    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    [[noreturn]] void fail(const QString &why) const
    {
        throw ConditionError(QStringLiteral("Condizione di filtro non valida (%1): %2").arg(m_text, why));
    }

    const QString &m_text;
    int m_pos = 0;
};

} // namespace

RowCondition RowCondition::parse(const QString &text)
{
    RowCondition c;
    c.m_terms = Parser(text).run();
    return c;
}

void RowCondition::bind(const std::function<int(const QString &)> &columnOf)
{
    // Stops at the first unknown field; the terms before it keep the columns already set.
    for (Term &t : m_terms) {
        t.column = columnOf(t.field);
        if (t.column < 0)
            throw ConditionError(QStringLiteral("Condizione di filtro non valida: il campo %1 non esiste").arg(t.field));
    }
}
