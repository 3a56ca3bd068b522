#pragma once

#include "reports/Expression.h"

#include <QString>

#include <memory>

// Recursive descent over the Pascal-like expression language of templates.
// Comparisons bind tighter than and/or, so "<A> = 1 or <B> = 2" reads as meant.
class ExpressionParser
{
public:
    explicit ExpressionParser(const QString &text) : m_text(text) {}
    std::unique_ptr<Expression::Node> parse();

    // Minimum and maximum argument counts of a function, or false when unknown.
    static bool functionArity(const QString &upperName, int *min, int *max);

private:
    using NodePtr = std::unique_ptr<Expression::Node>;

    NodePtr parseOr();
    NodePtr parseAnd();
    NodePtr parseNot();
    NodePtr parseComparison();
    NodePtr parseAdditive();
    NodePtr parseMultiplicative();
    NodePtr parseUnary();
    NodePtr parsePrimary();
    NodePtr parseAngleReference();
    NodePtr parseIdentifierOrCall();
    NodePtr parseString();
    NodePtr parseNumber();

    void skipSpace();
    bool atEnd();
    QChar peek(int ahead = 0) const;
    bool acceptSymbol(const char *symbol);
    bool acceptWord(const char *word);
    QString readIdentifier();
    [[noreturn]] void fail(const QString &why) const;

    static NodePtr binary(Expression::Node::Op op, NodePtr a, NodePtr b);

    QString m_text;
    int m_pos = 0;
    int m_depth = 0;
};
