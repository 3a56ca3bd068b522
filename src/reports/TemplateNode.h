#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

// One element of a template file, with its attributes in file order. The whole file
// is kept as a tree of these, so what the program does not understand goes back out
// exactly as it came in.
class TemplateNode
{
public:
    using Attribute = std::pair<QString, QString>;

    TemplateNode() = default;
    explicit TemplateNode(const QString &tag) : m_tag(tag) {}

    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Text between the tags; template files rarely have any.
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    const QVector<Attribute> &attributes() const { return m_attributes; }
    bool has(const QString &name) const { return indexOf(name) >= 0; }
    QString attribute(const QString &name, const QString &fallback = QString()) const;
    // Replaces the value in place, or adds the attribute at the end.
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);

    // Typed readers. A missing or unreadable value gives the fallback: real files
    // carry odd values, and one of them must not cost the whole template.
    // Decimal numbers accept both ',' and '.' as the separator.
    double number(const QString &name, double fallback = 0) const;
    int integer(const QString &name, int fallback = 0) const;
    bool boolean(const QString &name, bool fallback) const;
    // An invalid QColor means "no colour" (transparent).
    QColor color(const QString &name, const QColor &fallback) const;

    const std::vector<TemplateNode> &children() const { return m_children; }
    std::vector<TemplateNode> &children() { return m_children; }
    TemplateNode &appendChild(const TemplateNode &child);
    // The first child with this tag, or nullptr.
    const TemplateNode *child(const QString &tag) const;
    TemplateNode *child(const QString &tag);

    static double parseNumber(const QString &text, bool *ok = nullptr);
    static QString formatNumber(double value);

private:
    int indexOf(const QString &name) const;

    QString m_tag;
    QString m_text;
    QVector<Attribute> m_attributes;
    std::vector<TemplateNode> m_children;
};
