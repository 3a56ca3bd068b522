#pragma once

#include "reports/TemplateNode.h"
#include "reports/TemplatePage.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// A loaded template: the file's element tree, kept whole so that it can be saved back
// unchanged in what was not edited, and the pages, bands and objects read from it.
class ReportTemplate
{
public:
    TemplateNode root;
    QString fileName;      // where it was loaded from; pictures linked by a relative path are found beside it
    QStringList warnings;  // what the program ignores in it (scripts, events, unknown objects)

    std::vector<TemplatePage> pages;
    QStringList datasetNames;                      // as the file lists them
    std::vector<std::pair<QString, QString>> variables; // name, expression

    // Reads pages, bands and objects from `root` again (after loading or editing).
    // Throws ReportError when the root is no template.
    void compile();

    // The name shown to the operator in messages: the file's name, or "modello".
    QString displayName() const;
};
