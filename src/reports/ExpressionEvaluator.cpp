/*
 * Turns an expression tree into a QVariant by recursing over its nodes. Fields, variables and
 * aggregates come from the ExpressionContext, and everything else is computed here. Binary
 * operators go through binary(), which picks integer, floating, text or date arithmetic from the
 * operand types. Non-aggregate calls go through call(), which evaluates every argument first
 * except for IIF. Non-finite floating results become null rather than errors.
 */
#include "reports/ExpressionEvaluator.h"

#include "reports/ValueFormatter.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

using Op = Expression::Node::Op;
using Kind = Expression::Node::Kind;

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

QVariant number(double d)
{
    // Infinite and NaN results, such as 1e308 * 10, are returned as null.
    if (!std::isfinite(d))
        return QVariant();
    return d;
}

bool bothIntegers(const QVariant &a, const QVariant &b)
{
    auto intLike = [](const QVariant &v) {
        return v.isNull() || ValueFormatter::isInteger(v) || v.typeId() == QMetaType::Bool;
    };
    // Null counts as integer-like, so null + 5 stays on the integer path and gives 5, but two
    // nulls are never treated as integers.
    return intLike(a) && intLike(b) && !(a.isNull() && b.isNull());
}

qlonglong toInt(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (ValueFormatter::isInteger(v) || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    // A double is rounded to nearest by llround, so 2.5 reads 3. Non-finite values and values
    // beyond about ±9.2e18 read as 0 instead of overflowing the cast.
    const double d = ValueFormatter::toDouble(v);
    if (d >= 9.2e18 || d <= -9.2e18 || !std::isfinite(d))
        return 0;
    return qlonglong(std::llround(d));
}

// Integer arithmetic that falls back to floating point instead of overflowing.
QVariant intResult(long double exact)
{
    // The exact result is range-checked before the cast; anything outside the qlonglong range is
    // handed back as a double.
    if (exact > (long double)std::numeric_limits<qlonglong>::max()
        || exact < (long double)std::numeric_limits<qlonglong>::min())
        return number(double(exact));
    return qlonglong(exact);
}

QString argText(const QVariant &v)
{
    return ValueFormatter::toText(v);
}

} // namespace

bool ExpressionEvaluator::truth(const QVariant &v)
{
    // Text is true for "true" in any case or for a number other than zero, so " 0 " and "yes" are
    // both false. Any other type, such as a date, is true.
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (ValueFormatter::isNumber(v))
        return v.toDouble() != 0;
    if (isText(v)) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = ValueFormatter::toDouble(s, &ok);
        return ok && d != 0;
    }
    return true;
}

int ExpressionEvaluator::compare(const QVariant &a, const QVariant &b)
{
    auto sign = [](double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    const bool aNum = ValueFormatter::isNumber(a) || a.typeId() == QMetaType::Bool;
    const bool bNum = ValueFormatter::isNumber(b) || b.typeId() == QMetaType::Bool;
    // Numbers and booleans compare numerically, and a null beside one of them joins this branch.
    // Integers compare exactly through toInt, where null reads 0; other numbers compare by the
    // sign of the difference. Two nulls skip this branch.
    if ((aNum || a.isNull()) && (bNum || b.isNull()) && !(a.isNull() && b.isNull())) {
        if (bothIntegers(a, b)) {
            const qlonglong x = toInt(a), y = toInt(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return sign(ValueFormatter::toDouble(a) - ValueFormatter::toDouble(b));
    }
    if (ValueFormatter::isDateLike(a) && ValueFormatter::isDateLike(b)) {
        const QDateTime x = ValueFormatter::toDateTime(a), y = ValueFormatter::toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A number against numeric text compares by value, so 9 < '10'. Text that does not parse falls
    // through to text comparison.
    if ((aNum && isText(b)) || (bNum && isText(a))) {
        bool ok = false;
        const double other = ValueFormatter::toDouble(aNum ? b : a, &ok);
        if (ok)
            return sign(aNum ? ValueFormatter::toDouble(a) - other : other - ValueFormatter::toDouble(b));
    }
    // Last resort: both sides as text, case-sensitively, so '10' sorts before '9' and 'B' before
    // 'a'.
    const int c = QString::compare(argText(a), argText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant ExpressionEvaluator::evaluate(const Expression &e, ExpressionContext &context)
{
    if (e.isNull())
        return QVariant();
    return evaluate(e.root(), context);
}

QVariant ExpressionEvaluator::evaluate(const Expression::Node &n, ExpressionContext &context)
{
    switch (n.kind) {
    case Kind::Literal:
        return n.value;
    case Kind::Field:
        return context.fieldValue(n);
    case Kind::Variable:
        return context.variableValue(n);
    case Kind::Unary: {
        const QVariant v = evaluate(*n.args.at(0), context);
        // Not applies truth() to any value, so not null is true. Negation keeps null as null and
        // negates integers through intResult, so the most negative integer turns into a double.
        if (n.op == Op::Not)
            return !truth(v);
        if (v.isNull())
            return QVariant();
        if (ValueFormatter::isInteger(v))
            return intResult(-(long double)v.toLongLong());
        return number(-ValueFormatter::toDouble(v));
    }
    case Kind::Binary: {
        // Short-circuit the logical operators on booleans, as conditions expect.
        const QVariant a = evaluate(*n.args.at(0), context);
        // When the left side is not a boolean, both sides are always evaluated, so an integer left
        // operand reaches the bitwise path in binary().
        if (a.typeId() == QMetaType::Bool) {
            if (n.op == Op::And && !a.toBool())
                return false;
            if (n.op == Op::Or && a.toBool())
                return true;
        }
        return binary(n.op, a, evaluate(*n.args.at(1), context));
    }
    case Kind::Call:
        // Aggregates are not computed here; the context supplies their value.
        if (n.isAggregate())
            return context.aggregateValue(n);
        return call(n, context);
    }
    return QVariant();
}

QVariant ExpressionEvaluator::binary(Op op, const QVariant &a, const QVariant &b)
{
    switch (op) {
    case Op::Add:
        // If either side is text, both are joined as text before any numeric rule applies.
        if (isText(a) || isText(b))
            return argText(a) + argText(b);
        // A date plus a number shifts it by that many days, fractions included. A QDate input
        // stays a QDate only when the shifted result lands exactly on midnight.
        if (ValueFormatter::isDateLike(a) && (ValueFormatter::isNumber(b) || b.isNull())) {
            const QDateTime dt = ValueFormatter::toDateTime(a);
            const QDateTime r = dt.addMSecs(qint64(std::llround(ValueFormatter::toDouble(b) * 86400000.0)));
            return a.typeId() == QMetaType::QDate && r.time() == QTime(0, 0) ? QVariant(r.date()) : QVariant(r);
        }
        if (a.isNull() && b.isNull())
            return QVariant();
        if (bothIntegers(a, b))
            return intResult((long double)toInt(a) + toInt(b));
        return number(ValueFormatter::toDouble(a) + ValueFormatter::toDouble(b));
    case Op::Sub:
        // Two dates give the difference in days: an integer for whole days, otherwise a fraction,
        // so 36 hours apart gives 1.5.
        if (ValueFormatter::isDateLike(a) && ValueFormatter::isDateLike(b)) {
            const qint64 ms = ValueFormatter::toDateTime(b).msecsTo(ValueFormatter::toDateTime(a));
            if (ms % 86400000 == 0)
                return qlonglong(ms / 86400000);
            return number(double(ms) / 86400000.0);
        }
        if (ValueFormatter::isDateLike(a))
            return binary(Op::Add, a, number(-ValueFormatter::toDouble(b)));
        if (a.isNull() && b.isNull())
            return QVariant();
        if (bothIntegers(a, b))
            return intResult((long double)toInt(a) - toInt(b));
        return number(ValueFormatter::toDouble(a) - ValueFormatter::toDouble(b));
    case Op::Mul:
        if (a.isNull() && b.isNull())
            return QVariant();
        if (bothIntegers(a, b))
            return intResult((long double)toInt(a) * toInt(b));
        return number(ValueFormatter::toDouble(a) * ValueFormatter::toDouble(b));
    case Op::Div: {
        // Division is always floating, so 7 / 2 gives 3.5 even for integers. A zero divisor yields
        // null.
        const double d = ValueFormatter::toDouble(b);
        if (d == 0)
            return QVariant();
        return number(ValueFormatter::toDouble(a) / d);
    }
    case Op::IntDiv:
    case Op::Mod: {
        // Both sides are rounded to integers through toInt, so 7.6 div 2 is evaluated as 8 div 2 =
        // 4.
        const qlonglong y = toInt(b);
        const qlonglong x = toInt(a);
        // The most negative integer divided by -1 has no qlonglong quotient; like a zero divisor,
        // it gives null.
        if (y == 0 || (y == -1 && x == std::numeric_limits<qlonglong>::min()))
            return QVariant();
        // C++ integer division truncates toward zero, so -7 div 2 is -3 and -7 mod 2 is -1.
        return op == Op::IntDiv ? x / y : x % y;
    }
    case Op::Eq:
        return compare(a, b) == 0;
    case Op::Ne:
        return compare(a, b) != 0;
    case Op::Lt:
        return compare(a, b) < 0;
    case Op::Gt:
        return compare(a, b) > 0;
    case Op::Le:
        return compare(a, b) <= 0;
    case Op::Ge:
        return compare(a, b) >= 0;
    case Op::And:
    case Op::Or:
    case Op::Xor:
        // Integers combine bit by bit, as in the report language; anything else logically.
        if (ValueFormatter::isInteger(a) && ValueFormatter::isInteger(b)) {
            // For example, 6 and 3 gives 2, 6 or 3 gives 7, and 6 xor 3 gives 5. An integer beside
            // a boolean takes the logical path below.
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return op == Op::And ? (x & y) : op == Op::Or ? (x | y) : (x ^ y);
        }
        if (op == Op::And)
            return truth(a) && truth(b);
        if (op == Op::Or)
            return truth(a) || truth(b);
        // Logical xor is true when exactly one side is truthy.
        return truth(a) != truth(b);
    case Op::None:
    case Op::Neg:
    case Op::Not:
        break;
    }
    return QVariant();
}

QVariant ExpressionEvaluator::call(const Expression::Node &n, ExpressionContext &context)
{
    const QString &f = n.name;
    // IIF evaluates only the chosen branch, so the branch not taken is never evaluated.
    if (f == QLatin1String("IIF"))
        return truth(evaluate(*n.args.at(0), context)) ? evaluate(*n.args.at(1), context)
                                                       : evaluate(*n.args.at(2), context);
    QVariantList a;
    // Every other function gets all its arguments evaluated first, in order. The parser has
    // checked their count, so at() stays within range for parsed trees.
    a.reserve(int(n.args.size()));
    for (const auto &arg : n.args)
        a.append(evaluate(*arg, context));

    if (f == QLatin1String("COPY")) {
        const QString s = argText(a.at(0));
        // The start is 1-based and clamped to at least 1, and the count defaults to the full
        // length. So COPY('Hello', 2, 3) gives 'ell' and COPY('Hello', 2) gives 'ello'. A start
        // past the end, or a count of zero or less, gives empty text.
        const qlonglong from = qMax<qlonglong>(1, toInt(a.at(1)));
        const qlonglong count = a.size() > 2 ? toInt(a.at(2)) : qlonglong(s.size());
        if (from > s.size() || count <= 0)
            return QString();
        return s.mid(int(from - 1), int(qMin<qlonglong>(count, s.size())));
    }
    if (f == QLatin1String("FORMATFLOAT")) {
        if (a.at(1).isNull())
            return QString();
        return ValueFormatter::formatFloat(argText(a.at(0)), ValueFormatter::toDouble(a.at(1)));
    }
    if (f == QLatin1String("FORMATDATETIME"))
        return ValueFormatter::formatDateTime(argText(a.at(0)), ValueFormatter::toDateTime(a.at(1)));
    if (f == QLatin1String("FORMATMASKTEXT"))
        return argText(a.at(1));
    if (f == QLatin1String("UPPERCASE"))
        return argText(a.at(0)).toUpper();
    if (f == QLatin1String("LOWERCASE"))
        return argText(a.at(0)).toLower();
    if (f == QLatin1String("TRIM"))
        return argText(a.at(0)).trimmed();
    if (f == QLatin1String("TRIMLEFT")) {
        QString s = argText(a.at(0));
        int i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        return s.mid(i);
    }
    if (f == QLatin1String("TRIMRIGHT")) {
        QString s = argText(a.at(0));
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }
    if (f == QLatin1String("LENGTH"))
        return qlonglong(argText(a.at(0)).size());
    if (f == QLatin1String("POS"))
        return qlonglong(argText(a.at(1)).indexOf(argText(a.at(0))) + 1);
    if (f == QLatin1String("INTTOSTR"))
        return QString::number(toInt(a.at(0)));
    if (f == QLatin1String("FLOATTOSTR"))
        return ValueFormatter::floatToText(ValueFormatter::toDouble(a.at(0)));
    if (f == QLatin1String("STRTOINT") || f == QLatin1String("STRTOFLOAT")) {
        bool ok = false;
        const double d = ValueFormatter::toDouble(a.at(0), &ok);
        if (!ok)
            return QVariant();
        // STRTOINT truncates toward zero, so a parsed 3.9 gives 3 and -3.9 gives -3. Text that
        // does not parse gives null for both functions.
        return f == QLatin1String("STRTOINT") ? QVariant(qlonglong(std::trunc(d))) : number(d);
    }
    if (f == QLatin1String("STRTODATE")) {
        // Only day/month/year separated by slashes is read; any other text gives null.
        const QDate d = QDate::fromString(argText(a.at(0)).trimmed(), QStringLiteral("d/M/yyyy"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (f == QLatin1String("DATETOSTR"))
        return ValueFormatter::formatDateTime(QStringLiteral("dd/mm/yyyy"), ValueFormatter::toDateTime(a.at(0)));
    if (f == QLatin1String("TIMETOSTR"))
        return ValueFormatter::formatDateTime(QStringLiteral("hh:nn:ss"), ValueFormatter::toDateTime(a.at(0)));
    if (f == QLatin1String("DATETIMETOSTR"))
        return ValueFormatter::toText(ValueFormatter::toDateTime(a.at(0)));
    if (f == QLatin1String("ROUND") || f == QLatin1String("TRUNC") || f == QLatin1String("INT")) {
        if (a.at(0).isNull())
            return QVariant();
        const double d = ValueFormatter::toDouble(a.at(0));
        // Banker's rounding, as the report language rounds.
        const double r = f == QLatin1String("ROUND") ? std::nearbyint(d) : std::trunc(d);
        // ROUND(2.5) gives 2 and ROUND(3.5) gives 4 under the default rounding mode. Results of
        // 9e18 or more in size stay doubles instead of being cast.
        if (std::fabs(r) < 9e18)
            return qlonglong(r);
        return number(r);
    }
    if (f == QLatin1String("FRAC")) {
        const double d = ValueFormatter::toDouble(a.at(0));
        // The fraction keeps the sign, so FRAC(-2.25) gives -0.25.
        return number(d - std::trunc(d));
    }
    if (f == QLatin1String("ABS")) {
        if (ValueFormatter::isInteger(a.at(0)))
            return intResult(std::fabs((long double)a.at(0).toLongLong()));
        return number(std::fabs(ValueFormatter::toDouble(a.at(0))));
    }
    if (f == QLatin1String("NOW"))
        return QDateTime::currentDateTime();
    if (f == QLatin1String("DATE"))
        return QDate::currentDate();
    if (f == QLatin1String("TIME"))
        return QTime::currentTime();
    if (f == QLatin1String("YEAROF") || f == QLatin1String("MONTHOF") || f == QLatin1String("DAYOF")) {
        const QDate d = ValueFormatter::toDateTime(a.at(0)).date();
        // A value that does not convert to a valid date gives null rather than a number.
        if (!d.isValid())
            return QVariant();
        return qlonglong(f == QLatin1String("YEAROF") ? d.year() : f == QLatin1String("MONTHOF") ? d.month() : d.day());
    }
    // Names not handled above give null.
    return QVariant();
}
