/*
 * A recursive-descent parser that turns template expression text into an Expression::Node tree,
 * with one method per precedence level. From lowest to highest: or/xor, and, not, a single
 * comparison, + and -, then *, /, div and mod, then unary signs and primaries. Every method reads
 * m_text at m_pos, skips blanks before each token and advances m_pos past what it accepts. Errors
 * throw ExpressionError through fail(), and a shared depth counter bounds the recursion. Function
 * names and argument counts are checked during parsing, so evaluation can rely on them.
 */
#include "reports/ExpressionParser.h"

#include <QHash>

namespace {

// Each bracket level passes through both parseOr and parseUnary, adding two to the depth, so about
// 100 nested brackets trip this limit.
constexpr int kMaxDepth = 200;

using Node = Expression::Node;
using Op = Expression::Node::Op;

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Raises the shared depth for the duration of one parse call and lowers it on exit, including when
// fail() throws out of that call.
struct DepthGuard
{
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

} // namespace

bool ExpressionParser::functionArity(const QString &name, int *min, int *max)
{
    // Minimum and maximum argument counts per function. The aggregates take extra arguments that
    // the parser only counts and does not interpret.
    static const QHash<QString, std::pair<int, int>> arity{
        {QStringLiteral("IIF"), {3, 3}},           {QStringLiteral("COPY"), {2, 3}},
        {QStringLiteral("FORMATFLOAT"), {2, 2}},   {QStringLiteral("FORMATDATETIME"), {2, 2}},
        {QStringLiteral("FORMATMASKTEXT"), {2, 2}},
        {QStringLiteral("UPPERCASE"), {1, 1}},     {QStringLiteral("LOWERCASE"), {1, 1}},
        {QStringLiteral("TRIM"), {1, 1}},          {QStringLiteral("TRIMLEFT"), {1, 1}},
        {QStringLiteral("TRIMRIGHT"), {1, 1}},     {QStringLiteral("LENGTH"), {1, 1}},
        {QStringLiteral("POS"), {2, 2}},           {QStringLiteral("INTTOSTR"), {1, 1}},
        {QStringLiteral("FLOATTOSTR"), {1, 1}},    {QStringLiteral("STRTOINT"), {1, 1}},
        {QStringLiteral("STRTOFLOAT"), {1, 1}},    {QStringLiteral("STRTODATE"), {1, 1}},
        {QStringLiteral("DATETOSTR"), {1, 1}},     {QStringLiteral("TIMETOSTR"), {1, 1}},
        {QStringLiteral("DATETIMETOSTR"), {1, 1}}, {QStringLiteral("ROUND"), {1, 1}},
        {QStringLiteral("TRUNC"), {1, 1}},         {QStringLiteral("INT"), {1, 1}},
        {QStringLiteral("FRAC"), {1, 1}},          {QStringLiteral("ABS"), {1, 1}},
        {QStringLiteral("NOW"), {0, 0}},           {QStringLiteral("DATE"), {0, 0}},
        {QStringLiteral("TIME"), {0, 0}},          {QStringLiteral("YEAROF"), {1, 1}},
        {QStringLiteral("MONTHOF"), {1, 1}},       {QStringLiteral("DAYOF"), {1, 1}},
        {QStringLiteral("SUM"), {1, 3}},           {QStringLiteral("AVG"), {1, 3}},
        {QStringLiteral("MIN"), {1, 3}},           {QStringLiteral("MAX"), {1, 3}},
        {QStringLiteral("COUNT"), {1, 2}},
    };
    const auto it = arity.constFind(name);
    if (it == arity.constEnd())
        return false;
    *min = it->first;
    *max = it->second;
    return true;
}

std::unique_ptr<Expression::Node> ExpressionParser::parse()
{
    skipSpace();
    // Empty or all-blank text is rejected up front.
    if (atEnd())
        fail(QStringLiteral("l'espressione è vuota"));
    NodePtr n = parseOr();
    skipSpace();
    // Anything left after a full expression fails, quoting at most 20 characters of it. A chain
    // such as a < b < c ends up here, because only one comparison is parsed per level.
    if (!atEnd())
        fail(QStringLiteral("testo inatteso \"%1\"").arg(m_text.mid(m_pos, 20)));
    return n;
}

void ExpressionParser::fail(const QString &why) const
{
    // Never returns normally. The message quotes at most the first 200 characters of the whole
    // text, not only the failing part.
    throw ExpressionError(QStringLiteral("Espressione non valida \"%1\": %2.").arg(m_text.left(200), why));
}

void ExpressionParser::skipSpace()
{
    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
}

bool ExpressionParser::atEnd()
{
    skipSpace();
    return m_pos >= m_text.size();
}

QChar ExpressionParser::peek(int ahead) const
{
    const int i = m_pos + ahead;
    // Past the end a null QChar is returned; it is neither a digit, a letter nor any tested
    // symbol, so scanning loops stop there.
    return i < m_text.size() ? m_text.at(i) : QChar();
}

bool ExpressionParser::acceptSymbol(const char *symbol)
{
    skipSpace();
    const QLatin1String s(symbol);
    // Matches the exact characters with no word-boundary check, so callers must try longer symbols
    // first.
    if (m_text.mid(m_pos, s.size()) == s) {
        m_pos += int(s.size());
        return true;
    }
    return false;
}

bool ExpressionParser::acceptWord(const char *word)
{
    skipSpace();
    const QLatin1String w(word);
    if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    // A word matches only when the next character cannot continue an identifier, so 'order' is not
    // read as 'or' followed by 'der'.
    if (isIdentPart(peek(int(w.size()))))
        return false;
    m_pos += int(w.size());
    return true;
}

ExpressionParser::NodePtr ExpressionParser::binary(Op op, NodePtr a, NodePtr b)
{
    // Callers loop over this, so operators of one level associate to the left: 10 - 3 - 2 becomes
    // (10 - 3) - 2 = 5.
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Binary;
    n->op = op;
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
}

ExpressionParser::NodePtr ExpressionParser::parseOr()
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth)
        fail(QStringLiteral("troppi livelli di parentesi"));
    NodePtr left = parseAnd();
    for (;;) {
        if (acceptWord("or"))
            left = binary(Op::Or, std::move(left), parseAnd());
        else if (acceptWord("xor"))
            left = binary(Op::Xor, std::move(left), parseAnd());
        else
            return left;
    }
}

ExpressionParser::NodePtr ExpressionParser::parseAnd()
{
    NodePtr left = parseNot();
    while (acceptWord("and"))
        left = binary(Op::And, std::move(left), parseNot());
    return left;
}

ExpressionParser::NodePtr ExpressionParser::parseNot()
{
    // not binds looser than comparisons, so not a = b means not (a = b). Repeated nots recurse and
    // count toward the depth.
    if (acceptWord("not")) {
        DepthGuard guard(m_depth);
        if (m_depth > kMaxDepth)
            fail(QStringLiteral("troppi livelli di parentesi"));
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Unary;
        n->op = Op::Not;
        n->args.push_back(parseNot());
        return n;
    }
    return parseComparison();
}

ExpressionParser::NodePtr ExpressionParser::parseComparison()
{
    NodePtr left = parseAdditive();
    skipSpace();
    Op op = Op::None;
    // Longer symbols are tried first so that <> and <= are not read as < and == is not read as =.
    if (acceptSymbol("<>") || acceptSymbol("!="))
        op = Op::Ne;
    else if (acceptSymbol("<="))
        op = Op::Le;
    else if (acceptSymbol(">="))
        op = Op::Ge;
    else if (acceptSymbol("=="))
        op = Op::Eq;
    else if (acceptSymbol("="))
        op = Op::Eq;
    else if (acceptSymbol("<"))
        op = Op::Lt;
    else if (acceptSymbol(">"))
        op = Op::Gt;
    // With an operator, only a single right operand is parsed.
    if (op == Op::None)
        return left;
    return binary(op, std::move(left), parseAdditive());
}

ExpressionParser::NodePtr ExpressionParser::parseAdditive()
{
    NodePtr left = parseMultiplicative();
    for (;;) {
        if (acceptSymbol("+"))
            left = binary(Op::Add, std::move(left), parseMultiplicative());
        else if (acceptSymbol("-"))
            left = binary(Op::Sub, std::move(left), parseMultiplicative());
        else
            return left;
    }
}

ExpressionParser::NodePtr ExpressionParser::parseMultiplicative()
{
    NodePtr left = parseUnary();
    for (;;) {
        if (acceptSymbol("*"))
            left = binary(Op::Mul, std::move(left), parseUnary());
        else if (acceptSymbol("/"))
            left = binary(Op::Div, std::move(left), parseUnary());
        else if (acceptWord("div"))
            left = binary(Op::IntDiv, std::move(left), parseUnary());
        else if (acceptWord("mod"))
            left = binary(Op::Mod, std::move(left), parseUnary());
        else
            return left;
    }
}

ExpressionParser::NodePtr ExpressionParser::parseUnary()
{
    DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth)
        fail(QStringLiteral("troppi livelli di parentesi"));
    // Unary minus binds tighter than *, so -2 * 3 is (-2) * 3. Unary plus produces no node.
    if (acceptSymbol("-")) {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Unary;
        n->op = Op::Neg;
        n->args.push_back(parseUnary());
        return n;
    }
    if (acceptSymbol("+"))
        return parseUnary();
    return parsePrimary();
}

ExpressionParser::NodePtr ExpressionParser::parsePrimary()
{
    skipSpace();
    if (atEnd())
        fail(QStringLiteral("l'espressione finisce a metà"));
    const QChar c = peek();
    // Round and square brackets both group, but each must be closed by its own kind, so (a] fails.
    if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
        const QChar close = c == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']');
        ++m_pos;
        NodePtr inner = parseOr();
        skipSpace();
        if (peek() != close)
            fail(QStringLiteral("manca \"%1\"").arg(close));
        ++m_pos;
        return inner;
    }
    if (c == QLatin1Char('<'))
        return parseAngleReference();
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return parseString();
    if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit()))
        return parseNumber();
    if (c == QLatin1Char('$'))
        return parseNumber();
    if (isIdentStart(c))
        return parseIdentifierOrCall();
    fail(QStringLiteral("carattere inatteso \"%1\"").arg(c));
}

// <DS."FIELD">, <DS.FIELD> or <Variable>: the name may hold blanks and dots.
ExpressionParser::NodePtr ExpressionParser::parseAngleReference()
{
    ++m_pos; // '<'
    const int start = m_pos;
    bool quoted = false;
    // Scans to the first > outside double quotes, so a quoted field name may contain >.
    while (m_pos < m_text.size()) {
        const QChar ch = m_text.at(m_pos);
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char('>') && !quoted)
            break;
        ++m_pos;
    }
    if (m_pos >= m_text.size())
        fail(QStringLiteral("manca \">\" dopo \"<%1\"").arg(m_text.mid(start, 30)));
    const QString inner = m_text.mid(start, m_pos - start).trimmed();
    ++m_pos; // '>'
    if (inner.isEmpty())
        fail(QStringLiteral("riferimento vuoto \"<>\""));
    auto n = std::make_unique<Node>();
    const int q = inner.indexOf(QStringLiteral(".\""));
    // In the quoted form the name is kept as written between ." and the final quote, so
    // <Orders."Unit Price"> gives dataset Orders and name Unit Price.
    if (q > 0 && inner.endsWith(QLatin1Char('"')) && inner.size() > q + 2) {
        n->kind = Node::Kind::Field;
        n->dataset = inner.left(q).trimmed();
        n->name = inner.mid(q + 2, inner.size() - q - 3);
        return n;
    }
    // The unquoted form splits at the last dot, so <A.B.C> gives dataset A.B and name C. A dot at
    // either end makes the whole text a variable.
    const int dot = inner.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot < inner.size() - 1) {
        n->kind = Node::Kind::Field;
        n->dataset = inner.left(dot).trimmed();
        n->name = inner.mid(dot + 1).trimmed();
        return n;
    }
    n->kind = Node::Kind::Variable;
    // Variables are upper-cased, so <Page#> and <page#> give the same name.
    n->name = inner.toUpper();
    return n;
}

// Pascal strings: 'it''s' and character codes #13#10, glued together.
ExpressionParser::NodePtr ExpressionParser::parseString()
{
    QString s;
    // Pieces are glued with no blank between them, so 'a'#13#10'b' is one literal; a space ends
    // it.
    for (;;) {
        const QChar c = peek();
        // Inside quotes a doubled apostrophe stands for one. Reaching the end of the text without
        // a closing apostrophe fails.
        if (c == QLatin1Char('\'')) {
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("manca l'apice di chiusura"));
                const QChar ch = m_text.at(m_pos++);
                if (ch == QLatin1Char('\'')) {
                    if (peek() == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                s += ch;
            }
        } else if (c == QLatin1Char('#') && peek(1).isDigit()) {
            ++m_pos;
            int code = 0;
            // Digits are consumed while the code is below 0x110000.
            while (peek().isDigit() && code < 0x110000)
                code = code * 10 + peek().digitValue(), ++m_pos;
            // Only codes from 1 to 0xD7FF are appended; other codes are consumed but add nothing.
            if (code > 0 && code < 0xD800)
                s += QChar(char16_t(code));
        } else {
            break;
        }
    }
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Literal;
    n->value = s;
    return n;
}

ExpressionParser::NodePtr ExpressionParser::parseNumber()
{
    auto n = std::make_unique<Node>();
    n->kind = Node::Kind::Literal;
    if (peek() == QLatin1Char('$')) {
        ++m_pos;
        const int start = m_pos;
        // Letters and digits are all collected, and base-16 conversion then rejects non-hex ones:
        // $FF gives 255, while $FG fails.
        while (peek().isLetterOrNumber())
            ++m_pos;
        bool ok = false;
        const qlonglong v = m_text.mid(start, m_pos - start).toLongLong(&ok, 16);
        if (!ok)
            fail(QStringLiteral("numero esadecimale non valido"));
        n->value = v;
        return n;
    }
    const int start = m_pos;
    while (peek().isDigit())
        ++m_pos;
    bool isFloat = false;
    // A dot counts only when a digit follows, so the dot in 3. is left unread.
    if (peek() == QLatin1Char('.') && peek(1).isDigit()) {
        isFloat = true;
        ++m_pos;
        while (peek().isDigit())
            ++m_pos;
    }
    // An exponent is taken only with a digit, or a sign and a digit, after the e, so 2e3 reads as
    // the double 2000. Advancing two steps over the e and that digit or sign.
    if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E'))
        && (peek(1).isDigit() || ((peek(1) == QLatin1Char('-') || peek(1) == QLatin1Char('+')) && peek(2).isDigit()))) {
        isFloat = true;
        m_pos += 2;
        while (peek().isDigit())
            ++m_pos;
    }
    const QString t = m_text.mid(start, m_pos - start);
    bool ok = false;
    // A plain digit run becomes a qlonglong; one too large for it falls through and is read as a
    // double.
    if (!isFloat) {
        const qlonglong v = t.toLongLong(&ok);
        if (ok) {
            n->value = v;
            return n;
        }
    }
    const double d = t.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("numero non valido \"%1\"").arg(t));
    n->value = d;
    return n;
}

QString ExpressionParser::readIdentifier()
{
    // Reads letters, digits and underscores. A following # joins the name only when no digit comes
    // after it, so x#13 leaves #13 unread.
    const int start = m_pos;
    while (m_pos < m_text.size() && isIdentPart(m_text.at(m_pos)))
        ++m_pos;
    // Page#, Line#, TotalPages#: the mark belongs to the name.
    if (peek() == QLatin1Char('#') && !peek(1).isDigit())
        ++m_pos;
    return m_text.mid(start, m_pos - start);
}

ExpressionParser::NodePtr ExpressionParser::parseIdentifierOrCall()
{
    const QString ident = readIdentifier();
    const QString upper = ident.toUpper();
    auto n = std::make_unique<Node>();
    // TRUE, FALSE and NULL are keywords in any case. NULL becomes a literal holding an invalid
    // QVariant.
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
        n->kind = Node::Kind::Literal;
        n->value = upper == QLatin1String("TRUE");
        return n;
    }
    if (upper == QLatin1String("NULL")) {
        n->kind = Node::Kind::Literal;
        return n;
    }
    // DS."FIELD" or DS.FIELD without the angle brackets (group conditions write them so).
    if (peek() == QLatin1Char('.') && (peek(1) == QLatin1Char('"') || isIdentStart(peek(1)))) {
        ++m_pos;
        n->kind = Node::Kind::Field;
        n->dataset = ident;
        // The dot must directly follow the dataset name. A quoted name runs to the next double
        // quote and is kept as written; an unquoted one follows identifier rules.
        if (peek() == QLatin1Char('"')) {
            ++m_pos;
            const int end = m_text.indexOf(QLatin1Char('"'), m_pos);
            if (end < 0)
                fail(QStringLiteral("manca la virgoletta di chiusura del campo"));
            n->name = m_text.mid(m_pos, end - m_pos);
            m_pos = end + 1;
        } else {
            n->name = readIdentifier();
        }
        return n;
    }
    skipSpace();
    // Blanks may separate a name from its bracket, so ROUND (x) is a call.
    if (peek() == QLatin1Char('(')) {
        int min = 0;
        int max = 0;
        // Unknown names fail here, before any argument is parsed.
        if (!functionArity(upper, &min, &max))
            fail(QStringLiteral("funzione sconosciuta \"%1\"").arg(ident));
        ++m_pos;
        n->kind = Node::Kind::Call;
        n->name = upper;
        skipSpace();
        // Empty brackets give zero arguments. A trailing comma fails when the next argument meets
        // the closing bracket.
        if (peek() != QLatin1Char(')')) {
            for (;;) {
                n->args.push_back(parseOr());
                skipSpace();
                if (peek() == QLatin1Char(',')) {
                    ++m_pos;
                    continue;
                }
                break;
            }
        }
        skipSpace();
        if (peek() != QLatin1Char(')'))
            fail(QStringLiteral("manca \")\" dopo gli argomenti di %1").arg(ident));
        ++m_pos;
        const int count = int(n->args.size());
        // The count is checked only after the closing bracket, so COPY('abc') fails as needing 2
        // to 3 arguments.
        if (count < min || count > max)
            fail(QStringLiteral("%1 vuole %2 argomenti, ne ha %3")
                     .arg(ident, min == max ? QString::number(min) : QStringLiteral("da %1 a %2").arg(min).arg(max))
                     .arg(count));
        return n;
    }
    n->kind = Node::Kind::Variable;
    // Any other bare word, such as Page#, becomes an upper-cased variable.
    n->name = upper;
    return n;
}
