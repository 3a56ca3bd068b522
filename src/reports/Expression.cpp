/*
 * Wraps the parser's tree in a value whose copies share one immutable root, and walks that tree in
 * preorder for callers that inspect it.
 */
#include "reports/Expression.h"

#include "reports/ExpressionParser.h"

bool Expression::Node::isAggregate() const
{
    // The parser stores call names upper-cased, so only upper-case spellings need matching.
    return kind == Kind::Call
        && (name == QLatin1String("SUM") || name == QLatin1String("AVG") || name == QLatin1String("MIN")
            || name == QLatin1String("MAX") || name == QLatin1String("COUNT"));
}

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    e.m_root = ExpressionParser(text).parse();
    return e;
}

namespace {

void walk(const Expression::Node &n, const std::function<void(const Expression::Node &)> &fn)
{
    fn(n);
    for (const auto &a : n.args)
        walk(*a, fn);
}

} // namespace

void Expression::visit(const std::function<void(const Node &)> &fn) const
{
    if (m_root)
        walk(*m_root, fn);
}

bool Expression::usesVariable(const QString &upperName) const
{
    bool found = false;
    // The parser stores variable names upper-cased, so callers must pass the name upper-cased too.
    visit([&](const Node &n) {
        if (n.kind == Node::Kind::Variable && n.name == upperName)
            found = true;
    });
    return found;
}
