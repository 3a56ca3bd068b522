#pragma once

#include "reports/Expression.h"
#include "reports/ExpressionContext.h"
#include "reports/TemplateObject.h"

#include <QString>
#include <QVariant>
#include <QVector>

// The text of a memo split into literal runs and [expressions], each expression with
// its inline format when it has one: [<ISC."QUOTA"> #n%2,2m], [<ISC."NDATA"> #ddd/mm/yyyy].
class MemoText
{
public:
    struct Part
    {
        bool isExpression = false;
        QString literal;
        Expression expression;
        QChar formatKind; // 'n', 'd', 'b' or null
        QString format;
    };

    // Throws ExpressionError for an expression that does not parse.
    static MemoText parse(const QString &text, const QString &open = QStringLiteral("["),
                          const QString &close = QStringLiteral("]"), bool allowExpressions = true);

    const QVector<Part> &parts() const { return m_parts; }
    bool hasExpressions() const;
    // The memo shows one expression and nothing else: exports may write its value as it is.
    bool isSingleExpression() const;

    // `value` receives the value of the single expression, when there is one.
    QString evaluate(ExpressionContext &context, const TemplateObject::DisplayFormat &format, bool hideZeros,
                     QVariant *value = nullptr) const;

    static QString applyInlineFormat(const QVariant &v, QChar kind, const QString &format);

private:
    QVector<Part> m_parts;
};
