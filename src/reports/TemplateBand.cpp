/*
 * Reads one band element into a TemplateBand: kind, geometry, flags, data-band, group and
 * page-header settings, fill, font and objects. A single tag table serves reading, the test
 * whether a tag is a band at all and the lookup of a kind's tag; band tags outside it pass
 * isBandTag() but read() rejects them with a warning.
 */
#include "reports/TemplateBand.h"

#include "reports/TemplateNode.h"

#include <QHash>

namespace {

const QHash<QString, TemplateBand::Kind> &bandKinds()
{
    // Built once, on first use; each of the ten kinds has exactly one tag here, so kindName()
    // finds a tag for any kind.
    static const QHash<QString, TemplateBand::Kind> kinds{
        {QStringLiteral("TfrxReportTitle"), TemplateBand::Kind::ReportTitle},
        {QStringLiteral("TfrxReportSummary"), TemplateBand::Kind::ReportSummary},
        {QStringLiteral("TfrxPageHeader"), TemplateBand::Kind::PageHeader},
        {QStringLiteral("TfrxPageFooter"), TemplateBand::Kind::PageFooter},
        {QStringLiteral("TfrxHeader"), TemplateBand::Kind::Header},
        {QStringLiteral("TfrxFooter"), TemplateBand::Kind::Footer},
        {QStringLiteral("TfrxMasterData"), TemplateBand::Kind::MasterData},
        {QStringLiteral("TfrxGroupHeader"), TemplateBand::Kind::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), TemplateBand::Kind::GroupFooter},
        {QStringLiteral("TfrxChild"), TemplateBand::Kind::Child},
    };
    return kinds;
}

} // namespace

bool TemplateBand::isBandTag(const QString &tag)
{
    static const QStringList others{
        QStringLiteral("TfrxDetailData"), QStringLiteral("TfrxSubdetailData"), QStringLiteral("TfrxDataBand4"),
        QStringLiteral("TfrxDataBand5"), QStringLiteral("TfrxDataBand6"), QStringLiteral("TfrxColumnHeader"),
        QStringLiteral("TfrxColumnFooter"), QStringLiteral("TfrxOverlay"), QStringLiteral("TfrxHeaderBand"),
        QStringLiteral("TfrxNullBand"),
    };
    return bandKinds().contains(tag) || others.contains(tag);
}

QString TemplateBand::kindName(Kind kind)
{
    return bandKinds().key(kind);
}

bool TemplateBand::read(const TemplateNode &node, const TemplateFont &pageFont, TemplateBand &b, QStringList &warnings)
{
    // Tag and name are set before the kind check so the warning can name the band; on false
    // nothing else is filled in.
    b.tag = node.tag();
    b.name = node.attribute(QStringLiteral("Name"));
    const auto it = bandKinds().constFind(node.tag());
    if (it == bandKinds().constEnd()) {
        warnings << QStringLiteral("La banda %1 (%2) non è gestita e non verrà stampata.").arg(b.name, node.tag());
        return false;
    }
    b.kind = it.value();
    b.top = node.number(QStringLiteral("Top"));
    // Heights below zero become zero and Columns is held to 1..100, e.g. 0 gives 1 and 250 gives
    // 100.
    b.height = qMax(0.0, node.number(QStringLiteral("Height")));
    b.width = node.number(QStringLiteral("Width"));
    b.stretched = node.boolean(QStringLiteral("Stretched"), false);
    b.visible = node.boolean(QStringLiteral("Visible"), true);
    b.startNewPage = node.boolean(QStringLiteral("StartNewPage"), false);
    b.childName = node.attribute(QStringLiteral("Child")).trimmed();
    // The fill takes Fill.BackColor, falling back to Color and then to an invalid QColor.
    b.fill = node.color(QStringLiteral("Fill.BackColor"), node.color(QStringLiteral("Color"), QColor()));
    b.font = TemplateFont::read(node, pageFont);

    // Data-band, group and page-header settings are read for every kind, whether or not that kind
    // uses them.
    b.dataSetName = node.attribute(QStringLiteral("DataSetName")).trimmed();
    b.rowCount = qMax(0, node.integer(QStringLiteral("RowCount"), 0));
    b.columns = qBound(1, node.integer(QStringLiteral("Columns"), 1), 100);
    b.columnWidth = qMax(0.0, node.number(QStringLiteral("ColumnWidth"), 0));
    b.columnGap = qMax(0.0, node.number(QStringLiteral("ColumnGap"), 0));
    b.printIfDetailEmpty = node.boolean(QStringLiteral("PrintIfDetailEmpty"), false);

    b.condition = node.attribute(QStringLiteral("Condition")).trimmed();
    b.reprintOnNewPage = node.boolean(QStringLiteral("ReprintOnNewPage"), false);
    b.keepTogether = node.boolean(QStringLiteral("KeepTogether"), false);
    b.printOnFirstPage = node.boolean(QStringLiteral("PrintOnFirstPage"), true);
    b.printOnLastPage = node.boolean(QStringLiteral("PrintOnLastPage"), true);
    if (b.kind == Kind::GroupHeader && node.boolean(QStringLiteral("ResetPageNumbers"), false))
        warnings << QStringLiteral("La banda %1 chiede di ricominciare la numerazione delle pagine: "
                                   "le pagine restano numerate di seguito.").arg(b.name);

    // Any attribute whose name starts with "On" and holds a non-blank value is taken as an event
    // handler and only warned about.
    for (const auto &a : node.attributes()) {
        if (a.first.startsWith(QLatin1String("On")) && !a.second.trimmed().isEmpty())
            warnings << QStringLiteral("L'evento %1 di %2 (%3) viene ignorato: il programma non esegue script.")
                            .arg(a.first, b.name, a.second);
    }
    for (const TemplateNode &c : node.children()) {
        if (!TemplateObject::isObjectTag(c.tag()))
            continue;
        TemplateObject o;
        // Objects inherit the band's font rather than the page's and keep file order; children
        // that are not object tags are skipped silently.
        if (TemplateObject::read(c, b.font, o, warnings))
            b.objects.push_back(std::move(o));
    }
    return true;
}
