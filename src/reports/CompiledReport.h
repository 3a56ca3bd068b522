#pragma once

#include "reports/Expression.h"
#include "reports/ItemStyle.h"
#include "reports/MemoText.h"
#include "reports/ReportTemplate.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class ReportDataSources;

// A template made ready to run against a set of datasets: every expression parsed and
// bound to its dataset column, band relations worked out (which header, groups and
// footer belong to which data band), aggregates numbered. Building it is where a
// template that asks for something the datasets do not offer is refused.
class CompiledReport
{
public:
    // Variables the layout answers, bound into Expression::Node::slot.
    enum SystemVariable { VarPage, VarTotalPages, VarLine, VarLineThrough, VarDate, VarTime, VarNow, VarEmpty };
    static constexpr int kTemplateVariableBase = 1000;

    struct Object
    {
        const TemplateObject *source = nullptr;
        MemoText text;
        MemoText fileLink;
        std::vector<Expression> highlightConditions;
        std::shared_ptr<const ItemStyle> style;
        std::vector<std::shared_ptr<const ItemStyle>> highlightStyles;
    };

    struct Band
    {
        const TemplateBand *source = nullptr;
        std::vector<Object> objects;
        int child = -1;   // index of the child band printed right after it
        int master = -1;  // the data band group it belongs to
        Expression condition;
        bool stretchy = false; // its height depends on its content
    };

    struct Master
    {
        int data = -1;
        int header = -1;
        int footer = -1;
        std::vector<int> groupHeaders; // outermost first
        std::vector<int> groupFooters; // paired with groupHeaders, -1 where none
        int source = -1;               // dataset index, -1 for a band printed RowCount times
    };

    struct Page
    {
        const TemplatePage *source = nullptr;
        std::vector<Band> bands;
        int title = -1;
        int summary = -1;
        int pageHeader = -1;
        int pageFooter = -1;
        std::vector<Master> masters;
    };

    struct Aggregate
    {
        enum class Func { Sum, Avg, Min, Max, Count };
        Func func = Func::Count;
        const Expression::Node *argument = nullptr; // what is summed; null for COUNT
        int page = 0;
        int dataBand = -1;
        int container = -1;
        bool countInvisible = false;
        bool running = false;   // never reset
        bool pageScope = false; // lives in a page header or footer: per page
    };

    std::vector<Page> pages;
    std::vector<Aggregate> aggregates;
    std::vector<std::pair<QString, Expression>> variables;
    bool usesTotalPages = false;
    QStringList warnings;

    // Throws ReportError naming the template, the object and what is wrong.
    static CompiledReport compile(const ReportTemplate &tpl, const ReportDataSources &sources);
};
