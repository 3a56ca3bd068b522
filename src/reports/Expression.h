#pragma once

#include "reports/ExpressionError.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// A parsed expression of a template: fields <DS."F">, system variables (Page#, Line#,
// Date...), operators, function calls and aggregates over a band.
class Expression
{
public:
    struct Node
    {
        enum class Kind { Literal, Field, Variable, Unary, Binary, Call };
        enum class Op {
            None, Neg, Not, Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor,
        };

        Kind kind = Kind::Literal;
        Op op = Op::None;
        QVariant value;  // literal
        QString name;    // variable or function (upper case), field name (as written)
        QString dataset; // field
        std::vector<std::unique_ptr<Node>> args;
        // Set by whoever binds the expression to its data: field column, aggregate number.
        mutable int slot = -1;
        mutable int source = -1;

        bool isAggregate() const;
    };

    Expression() = default;
    // Throws ExpressionError with an Italian message naming the text.
    static Expression parse(const QString &text);

    bool isNull() const { return !m_root; }
    const Node &root() const { return *m_root; }
    const QString &source() const { return m_source; }

    // Every node, parents before children; aggregates' arguments included.
    void visit(const std::function<void(const Node &)> &fn) const;
    bool usesVariable(const QString &upperName) const;

private:
    std::shared_ptr<const Node> m_root;
    QString m_source;
};
