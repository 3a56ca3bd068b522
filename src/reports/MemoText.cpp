/*
 * Turns memo text into literal runs and delimited expressions, and evaluates them back into a
 * string. parse looks for each opening delimiter and finds its matching close by counting nesting
 * while skipping quoted text. It then takes any inline format mark off the end of the expression
 * source and parses the rest as an Expression. Adjacent literal text is merged into one part.
 * evaluate joins the literals with each expression's value. Each value is formatted by its own
 * inline format when it has one, otherwise by the memo's display format, and numeric zeros can be
 * dropped.
 */
#include "reports/MemoText.h"

#include "reports/ExpressionEvaluator.h"
#include "reports/ValueFormatter.h"

namespace {

// Lets splitInlineFormat tell a format mark from a '#' that ends a name such as Page#.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// End of the expression that starts right after `open` at `from`, or -1.
int matchingClose(const QString &text, int from, const QString &open, const QString &close)
{
    // Depth starts at 1 because the caller has already consumed the opening delimiter, so
    // "[a[b]c]" scanned from after the first '[' returns the index of the last ']'.
    int depth = 1;
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside a quoted string, delimiters are ignored until the same quote character appears
        // again; the other quote character counts as plain text there.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // The close is tested before the open, so when both delimiters are the same string the
        // first occurrence ends the expression.
        if (text.mid(i, close.size()) == close) {
            if (--depth == 0)
                return i;
            // Skips the rest of a multi-character delimiter so its tail is not matched again.
            i += int(close.size()) - 1;
        } else if (text.mid(i, open.size()) == open) {
            ++depth;
            i += int(open.size()) - 1;
        }
    }
    return -1;
}

// Splits "expr #n%2,2f" into expression and format; the mark of Page# and <Line#> is no format.
void splitInlineFormat(const QString &source, QString *expr, QChar *kind, QString *format)
{
    QChar quote;
    int angle = 0;
    // When no mark is found, only `expr` is written, so `kind` and `format` keep whatever the
    // caller passed in, which for a fresh Part is a null kind and an empty format.
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('<')) {
            ++angle;
        } else if (c == QLatin1Char('>')) {
            // A stray '>' outside any angle reference cannot push the count below zero.
            angle = qMax(0, angle - 1);
        } else if (c == QLatin1Char('#') && angle == 0 && i + 1 < source.size() && (i == 0 || !isIdentChar(source.at(i - 1)))) {
            // The kind is stored in lower case, so "#N" and "#n" mean the same. For "<A> #n%2,2f"
            // this gives expression "<A>", kind 'n' and format "%2,2f".
            const QChar k = source.at(i + 1).toLower();
            if (k == QLatin1Char('n') || k == QLatin1Char('d') || k == QLatin1Char('b')) {
                *expr = source.left(i).trimmed();
                *kind = k;
                *format = source.mid(i + 2);
                return;
            }
        }
    }
    *expr = source.trimmed();
}

} // namespace

MemoText MemoText::parse(const QString &text, const QString &open, const QString &close, bool allowExpressions)
{
    MemoText m;
    // Appends to the previous part when it is also a literal, so unclosed brackets and the text
    // around them end up as one run.
    auto addLiteral = [&](const QString &s) {
        if (s.isEmpty())
            return;
        if (!m.m_parts.isEmpty() && !m.m_parts.back().isExpression)
            m.m_parts.back().literal += s;
        else {
            Part p;
            p.literal = s;
            m.m_parts.append(p);
        }
    };
    // With expressions turned off or a missing delimiter, the whole text is one literal part, or
    // no part at all when the text is empty.
    if (!allowExpressions || open.isEmpty() || close.isEmpty()) {
        addLiteral(text);
        return m;
    }
    int pos = 0;
    while (pos < text.size()) {
        const int start = text.indexOf(open, pos);
        if (start < 0) {
            addLiteral(text.mid(pos));
            break;
        }
        const int end = matchingClose(text, start + int(open.size()), open, close);
        if (end < 0) {
            // An unclosed bracket is text, as the author typed it.
            addLiteral(text.mid(pos));
            break;
        }
        addLiteral(text.mid(pos, start - pos));
        // The source excludes both delimiters: "Total: [<A> #n%2,2f]" gives the literal "Total: "
        // and the source "<A> #n%2,2f".
        const QString source = text.mid(start + int(open.size()), end - start - int(open.size()));
        Part p;
        p.isExpression = true;
        QString exprText;
        splitInlineFormat(source, &exprText, &p.formatKind, &p.format);
        // If this parse throws, the partly built MemoText is discarded with the exception.
        p.expression = Expression::parse(exprText);
        m.m_parts.append(p);
        pos = end + int(close.size());
    }
    return m;
}

bool MemoText::hasExpressions() const
{
    for (const Part &p : m_parts) {
        if (p.isExpression)
            return true;
    }
    return false;
}

bool MemoText::isSingleExpression() const
{
    // Any literal around the expression makes this false: " [x]" has two parts.
    return m_parts.size() == 1 && m_parts.front().isExpression;
}

QString MemoText::applyInlineFormat(const QVariant &v, QChar kind, const QString &format)
{
    // A null value gives an empty string whatever the format; an unrecognised kind leaves the
    // format kind at its default.
    if (v.isNull())
        return QString();
    TemplateObject::DisplayFormat f;
    f.format = format;
    if (kind == QLatin1Char('n'))
        f.kind = TemplateObject::FormatKind::Numeric;
    else if (kind == QLatin1Char('d'))
        f.kind = TemplateObject::FormatKind::DateTime;
    else if (kind == QLatin1Char('b'))
        f.kind = TemplateObject::FormatKind::Boolean;
    return ValueFormatter::display(v, f);
}

QString MemoText::evaluate(ExpressionContext &context, const TemplateObject::DisplayFormat &format, bool hideZeros,
                           QVariant *value) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (!p.isExpression) {
            out += p.literal;
            continue;
        }
        const QVariant v = ExpressionEvaluator::evaluate(p.expression, context);
        // Only a memo made of exactly one part reports a value, so text around an expression
        // leaves `value` untouched.
        if (value && m_parts.size() == 1)
            *value = v;
        // Drops the whole output of a numeric zero, inline format included, while the literal text
        // around it is still written.
        if (hideZeros && ValueFormatter::isNumber(v) && v.toDouble() == 0)
            continue;
        out += p.formatKind.isNull() ? ValueFormatter::display(v, format) : applyInlineFormat(v, p.formatKind, p.format);
    }
    return out;
}
