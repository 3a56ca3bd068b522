/*
 * Implements the attribute store and typed readers of TemplateNode. Attributes sit in a vector
 * searched linearly by exact name, so file order survives and setAttribute keeps an attribute in
 * its position. Each typed reader returns its fallback when the attribute is missing or its value
 * does not parse. Children are held by value in a std::vector, so a reference from appendChild or
 * child() is valid only until that vector next grows.
 */
#include "reports/TemplateNode.h"

#include "reports/TemplateColor.h"

#include <cmath>

int TemplateNode::indexOf(const QString &name) const
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        // Names are compared case-sensitively, and the first match wins.
        if (m_attributes.at(i).first == name)
            return i;
    }
    return -1;
}

QString TemplateNode::attribute(const QString &name, const QString &fallback) const
{
    const int i = indexOf(name);
    return i < 0 ? fallback : m_attributes.at(i).second;
}

void TemplateNode::setAttribute(const QString &name, const QString &value)
{
    const int i = indexOf(name);
    if (i < 0)
        m_attributes.append({name, value});
    else
        m_attributes[i].second = value;
}

void TemplateNode::removeAttribute(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_attributes.remove(i);
}

double TemplateNode::parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    // One separator, never a thousands mark: whichever the saving machine used is the decimal one.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = t.toDouble(&good);
    // Infinite or NaN results are refused, so callers only ever see finite numbers.
    if (good && !std::isfinite(v))
        good = false;
    if (ok)
        *ok = good;
    return good ? v : 0;
}

QString TemplateNode::formatNumber(double value)
{
    // Whole numbers below 1e15 are written without decimals: 3.0 gives "3". Other values get six
    // decimals with trailing zeros removed: 2.5 gives "2.5", and 0.0000001 gives "0".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

double TemplateNode::number(const QString &name, double fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    bool ok = false;
    const double v = parseNumber(m_attributes.at(i).second, &ok);
    return ok ? v : fallback;
}

int TemplateNode::integer(const QString &name, int fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    bool ok = false;
    const double v = parseNumber(m_attributes.at(i).second, &ok);
    // The range is checked before lround, so values that don't fit in an int, such as "1e10", give
    // the fallback. "2.5" rounds away from zero to 3.
    if (!ok || v < -2147483648.0 || v > 2147483647.0)
        return fallback;
    return int(std::lround(v));
}

bool TemplateNode::boolean(const QString &name, bool fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    const QString v = m_attributes.at(i).second.trimmed();
    // Only True and False in any case, and 1 and 0, are read. "yes" gives the fallback.
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
        return false;
    return fallback;
}

QColor TemplateNode::color(const QString &name, const QColor &fallback) const
{
    const int i = indexOf(name);
    if (i < 0)
        return fallback;
    bool ok = false;
    // A valid "none" still counts as read and returns an invalid QColor. Only text that is no
    // colour at all gives the fallback.
    const QColor c = TemplateColor::parse(m_attributes.at(i).second, &ok);
    return ok ? c : fallback;
}

TemplateNode &TemplateNode::appendChild(const TemplateNode &child)
{
    m_children.push_back(child);
    // This reference becomes invalid as soon as this node gets another child.
    return m_children.back();
}

const TemplateNode *TemplateNode::child(const QString &tag) const
{
    // Only direct children are searched, and tags are matched exactly.
    for (const TemplateNode &c : m_children) {
        if (c.m_tag == tag)
            return &c;
    }
    return nullptr;
}

TemplateNode *TemplateNode::child(const QString &tag)
{
    for (TemplateNode &c : m_children) {
        if (c.m_tag == tag)
            return &c;
    }
    return nullptr;
}
