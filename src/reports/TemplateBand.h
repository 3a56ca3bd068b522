#pragma once

#include "reports/TemplateFont.h"
#include "reports/TemplateObject.h"

#include <QString>
#include <QStringList>

#include <vector>

class TemplateNode;

// One band of a page, read from its element, with its objects in file order.
class TemplateBand
{
public:
    enum class Kind {
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        Header,
        Footer,
        MasterData,
        GroupHeader,
        GroupFooter,
        Child,
    };

    Kind kind = Kind::MasterData;
    QString tag;
    QString name;
    double top = 0;
    double height = 0;
    double width = 0;
    bool stretched = false;
    bool visible = true;
    bool startNewPage = false;
    QString childName;
    QColor fill;
    TemplateFont font;

    // Data band.
    QString dataSetName;
    int rowCount = 0;      // rows to print when no dataset is bound
    int columns = 1;       // label columns, filled left to right
    double columnWidth = 0;
    double columnGap = 0;
    bool printIfDetailEmpty = false;

    // Group header.
    QString condition;
    bool reprintOnNewPage = false;
    bool keepTogether = false;

    // Page header and footer.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;

    std::vector<TemplateObject> objects;

    static bool isBandTag(const QString &tag);
    // False (with a warning) for a band kind this program does not print.
    static bool read(const TemplateNode &node, const TemplateFont &pageFont, TemplateBand &out, QStringList &warnings);
    static QString kindName(Kind kind);
};
