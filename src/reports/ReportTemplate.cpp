/*
 * Rebuilds pages, dataset names, variables and warnings from the stored element tree, warning
 * about scripts and event handlers that will not run and throwing for a tree that is not a report
 * or has no pages; displayName() supplies the name those messages use.
 */
#include "reports/ReportTemplate.h"

#include "reports/ReportError.h"

#include <QFileInfo>
#include <QRegularExpression>

void ReportTemplate::compile()
{
    // Clearing first keeps a compile after an edit from adding to what the previous one read;
    // after a throw the lists hold only what was read before it.
    pages.clear();
    datasetNames.clear();
    variables.clear();
    warnings.clear();
    if (root.tag() != QLatin1String("TfrxReport"))
        throw ReportError(QStringLiteral("Il file \"%1\" non è un modello di report.").arg(displayName()));

    QString script = root.attribute(QStringLiteral("ScriptText.Text"));
    // With all blanks removed, the stub "begin\n end." in any case becomes "beginend." and draws
    // no warning, as does an empty script.
    script.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!script.isEmpty() && script.compare(QLatin1String("beginend."), Qt::CaseInsensitive) != 0)
        warnings << QStringLiteral("Il modello contiene uno script, che il programma non esegue.");
    for (const auto &a : root.attributes()) {
        if (a.first.startsWith(QLatin1String("On")) && !a.second.trimmed().isEmpty())
            warnings << QStringLiteral("L'evento %1 del report (%2) viene ignorato: il programma non esegue script.")
                            .arg(a.first, a.second);
    }

    // Child elements with other tags are passed over without a warning.
    for (const TemplateNode &c : root.children()) {
        if (c.tag() == QLatin1String("Datasets")) {
            for (const TemplateNode &item : c.children()) {
                const QString n = item.attribute(QStringLiteral("DataSetName")).trimmed();
                if (!n.isEmpty())
                    datasetNames << n;
            }
        } else if (c.tag() == QLatin1String("Variables")) {
            for (const TemplateNode &item : c.children()) {
                const QString n = item.attribute(QStringLiteral("Name"));
                // Names that begin with a blank are the designer's categories, not variables.
                if (!n.isEmpty() && !n.startsWith(QLatin1Char(' ')))
                    variables.emplace_back(n.trimmed(), item.attribute(QStringLiteral("Value")));
            }
        } else if (c.tag() == QLatin1String("TfrxReportPage")) {
            pages.push_back(TemplatePage::read(c, warnings));
        }
    }
    if (pages.empty())
        throw ReportError(QStringLiteral("Il modello \"%1\" non contiene pagine da stampare.").arg(displayName()));
}

QString ReportTemplate::displayName() const
{
    return fileName.isEmpty() ? QStringLiteral("modello") : QFileInfo(fileName).fileName();
}
