/*
 * Turns a ReportTemplate into a CompiledReport through the Compiler's single run. Template
 * variables are registered first so that names resolve, then each page is compiled: bands are
 * linked into masters, groups, footers and children, and each band's expressions are parsed and
 * bound. The variables' expressions are bound last, with no band as container. Binding writes into
 * the expression nodes: field nodes get a source and field index, variables and aggregates a slot.
 * m_page, m_pageIndex, m_band and m_where track the current position so errors name their place;
 * errors throw ReportError, while layout problems become warnings appended after the template's
 * own.
 */
#include "reports/CompiledReport.h"

#include "reports/ReportDataSources.h"

#include <QHash>

namespace {

using Node = Expression::Node;

class Compiler
{
public:
    Compiler(const ReportTemplate &tpl, const ReportDataSources &sources, CompiledReport &out)
        : m_tpl(tpl), m_sources(sources), m_out(out)
    {
    }

    void run()
    {
        // The comma operator records the index and appends the variable in one statement, so each
        // index equals the variable's position; a duplicated uppercased name keeps both entries,
        // but QHash::insert lets only the later one be found.
        for (const auto &v : m_tpl.variables)
            m_variableIndex.insert(v.first.toUpper(), int(m_out.variables.size())),
                m_out.variables.emplace_back(v.first, parseVariable(v.second));
        for (size_t p = 0; p < m_tpl.pages.size(); ++p)
            compilePage(int(p), m_tpl.pages[p]);
        // Template variables are bound last: they may use any field.
        for (auto &v : m_out.variables) {
            m_where = QStringLiteral("variabile %1").arg(v.first);
            // m_page is null by now, so an aggregate inside a variable fails.
            bind(v.second, -1);
        }
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(QStringLiteral("Modello \"%1\", %2: %3").arg(m_tpl.displayName(), m_where, what));
    }

    Expression parseVariable(const QString &text)
    {
        // A blank value gives a null Expression, which bind skips.
        if (text.trimmed().isEmpty())
            return Expression();
        try {
            return Expression::parse(text);
        } catch (const ExpressionError &) {
            // A value that is no expression is the text itself.
            QString quoted = text;
            // Quotes are doubled and the text wrapped, so It's becomes 'It''s' and parses as a
            // string literal.
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            return Expression::parse(QLatin1Char('\'') + quoted + QLatin1Char('\''));
        }
    }

    Expression parse(const QString &text)
    {
        try {
            return Expression::parse(text);
        } catch (const ExpressionError &e) {
            // fail is [[noreturn]], so no return is needed after it.
            fail(e.message());
        }
    }

    MemoText parseMemo(const QString &text, const TemplateObject &o)
    {
        try {
            return MemoText::parse(text, o.openDelimiter, o.closeDelimiter, o.allowExpressions);
        } catch (const ExpressionError &e) {
            fail(e.message());
        }
    }

    void compilePage(int pageIndex, const TemplatePage &tp)
    {
        CompiledReport::Page page;
        page.source = &tp;
        // m_page points at this local page only while its bands compile; it is reset once the page
        // has been moved into m_out.
        m_page = &page;
        m_pageIndex = pageIndex;
        for (const TemplateBand &tb : tp.bands) {
            CompiledReport::Band b;
            b.source = &tb;
            page.bands.push_back(std::move(b));
        }
        // Linking must come first, because compileBand reads each data band's master.
        linkBands(page);
        for (size_t i = 0; i < page.bands.size(); ++i)
            compileBand(int(i), page.bands[i]);
        m_out.pages.push_back(std::move(page));
        m_page = nullptr;
    }

    void linkBands(CompiledReport::Page &page)
    {
        // A header and group headers wait for the next data band; footers collect until a header,
        // group header or data band closes the current master.
        int pendingHeader = -1;
        std::vector<int> pendingGroups;
        std::vector<int> footers;
        int current = -1;
        // Footers are given to groups innermost first: with group headers G1 and G2 and footers F1
        // and F2, F1 closes G2 and F2 closes G1. A third footer only gets a warning, and a group
        // without a footer keeps -1.
        auto closeCurrent = [&] {
            if (current < 0)
                return;
            CompiledReport::Master &m = page.masters[size_t(current)];
            const int k = int(m.groupHeaders.size());
            m.groupFooters.assign(size_t(k), -1);
            // Footers have no link to their header: the first one closes the innermost group.
            for (int j = 0; j < int(footers.size()); ++j) {
                if (j < k) {
                    m.groupFooters[size_t(k - 1 - j)] = footers[size_t(j)];
                    page.bands[size_t(footers[size_t(j)])].master = current;
                } else {
                    m_out.warnings << QStringLiteral("La banda %1 non ha un'intestazione di gruppo a cui "
                                                     "appartenere e non verrà stampata.")
                                          .arg(page.bands[size_t(footers[size_t(j)])].source->name);
                }
            }
            footers.clear();
            current = -1;
        };
        for (size_t i = 0; i < page.bands.size(); ++i) {
            const TemplateBand &b = *page.bands[i].source;
            const int idx = int(i);
            switch (b.kind) {
            // A later band of the same page-level kind replaces the earlier one.
            case TemplateBand::Kind::ReportTitle: page.title = idx; break;
            case TemplateBand::Kind::ReportSummary: page.summary = idx; break;
            case TemplateBand::Kind::PageHeader: page.pageHeader = idx; break;
            case TemplateBand::Kind::PageFooter: page.pageFooter = idx; break;
            case TemplateBand::Kind::Child: break;
            case TemplateBand::Kind::Header:
                closeCurrent();
                pendingHeader = idx;
                break;
            case TemplateBand::Kind::GroupHeader:
                closeCurrent();
                pendingGroups.push_back(idx);
                break;
            case TemplateBand::Kind::MasterData: {
                closeCurrent();
                CompiledReport::Master m;
                m.data = idx;
                m.header = pendingHeader;
                m.groupHeaders = pendingGroups;
                page.masters.push_back(m);
                current = int(page.masters.size()) - 1;
                for (int g : pendingGroups)
                    page.bands[size_t(g)].master = current;
                if (pendingHeader >= 0)
                    page.bands[size_t(pendingHeader)].master = current;
                page.bands[i].master = current;
                pendingHeader = -1;
                pendingGroups.clear();
                break;
            }
            case TemplateBand::Kind::GroupFooter:
                // Group footers and footers met before any data band are dropped without a
                // warning.
                if (current >= 0)
                    footers.push_back(idx);
                break;
            case TemplateBand::Kind::Footer:
                if (current >= 0) {
                    page.masters[size_t(current)].footer = idx;
                    page.bands[i].master = current;
                }
                break;
            }
        }
        closeCurrent();
        // Headers still pending at the end of the page belong to no master.
        if (pendingHeader >= 0 || !pendingGroups.empty())
            m_out.warnings << QStringLiteral("Alcune intestazioni non precedono nessuna banda dati e non verranno stampate.");

        // Children by name; a chain that loops stops where it comes back.
        for (auto &b : page.bands) {
            if (b.source->childName.isEmpty())
                continue;
            for (size_t j = 0; j < page.bands.size(); ++j) {
                if (page.bands[j].source->kind == TemplateBand::Kind::Child
                    && page.bands[j].source->name.compare(b.source->childName, Qt::CaseInsensitive) == 0
                    && &page.bands[j] != &b)
                    b.child = int(j);
            }
        }
    }

    void compileBand(int index, CompiledReport::Band &b)
    {
        const TemplateBand &tb = *b.source;
        m_band = index;
        m_where = QStringLiteral("banda %1").arg(tb.name);
        if (tb.kind == TemplateBand::Kind::MasterData) {
            CompiledReport::Master &m = m_page->masters[size_t(b.master)];
            // A data band without a dataset name leaves m.source unchanged.
            if (!tb.dataSetName.isEmpty()) {
                m.source = m_sources.indexOf(tb.dataSetName);
                if (m.source < 0)
                    fail(QStringLiteral("legge i dati \"%1\", che il programma non offre (sono disponibili: %2).")
                             .arg(tb.dataSetName, m_sources.names().join(QStringLiteral(", "))));
            }
        }
        if (tb.kind == TemplateBand::Kind::GroupHeader) {
            if (tb.condition.isEmpty())
                fail(QStringLiteral("il gruppo non ha una condizione"));
            b.condition = parse(tb.condition);
            bind(b.condition, index);
        }
        for (const TemplateObject &o : tb.objects) {
            // Invisible objects are dropped entirely: render never sees them and their expressions
            // are never checked.
            if (!o.visible)
                continue;
            m_where = QStringLiteral("oggetto %1").arg(o.name);
            CompiledReport::Object co;
            co.source = &o;
            co.style = ItemStyle::fromObject(o);
            if (o.kind == TemplateObject::Kind::Memo) {
                co.text = parseMemo(o.text, o);
                for (const MemoText::Part &p : co.text.parts()) {
                    if (p.isExpression)
                        bind(p.expression, index);
                }
                for (const TemplateObject::Highlight &h : o.highlights) {
                    Expression cond = parse(h.condition);
                    bind(cond, index);
                    co.highlightConditions.push_back(cond);
                    // Each highlight gets its own copy of the object's style with only the
                    // properties it sets; a negative fontStyle leaves the font alone. The flags
                    // also go into the QFont, so line breaking measures the highlighted font.
                    auto hs = std::make_shared<ItemStyle>(*co.style);
                    if (h.fill.isValid())
                        hs->fill = h.fill;
                    if (h.fontColor.isValid())
                        hs->textColor = h.fontColor;
                    if (h.fontStyle >= 0) {
                        hs->fontStyle = h.fontStyle;
                        hs->font.setBold(h.fontStyle & TemplateFont::Bold);
                        hs->font.setItalic(h.fontStyle & TemplateFont::Italic);
                        hs->font.setUnderline(h.fontStyle & TemplateFont::Underline);
                        hs->font.setStrikeOut(h.fontStyle & TemplateFont::StrikeOut);
                    }
                    co.highlightStyles.push_back(hs);
                }
                // Only memos make a band stretchy, and render relies on this flag to skip
                // unstretchy bands in the counting pass.
                if (tb.stretched && (o.stretch != TemplateObject::Stretch::None || o.autoWidth))
                    b.stretchy = true;
            } else if (o.kind == TemplateObject::Kind::Picture && o.picture.isNull() && !o.fileLink.isEmpty()) {
                co.fileLink = parseMemo(o.fileLink, o);
                for (const MemoText::Part &p : co.fileLink.parts()) {
                    if (p.isExpression)
                        bind(p.expression, index);
                }
            }
            b.objects.push_back(std::move(co));
        }
    }

    int bandByName(const QString &name) const
    {
        for (size_t i = 0; i < m_page->bands.size(); ++i) {
            if (m_page->bands[i].source->name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    int defaultDataBand() const
    {
        // The data band of the master the current band belongs to; otherwise the page's first data
        // band, or -1 if the page has none.
        const int master = m_band >= 0 ? m_page->bands[size_t(m_band)].master : -1;
        if (master >= 0)
            return m_page->masters[size_t(master)].data;
        return m_page->masters.empty() ? -1 : m_page->masters.front().data;
    }

    int dataBandArgument(const Node &n) const
    {
        // A band name is accepted as a bare variable or as a field without a dataset.
        if (n.kind != Node::Kind::Variable && !(n.kind == Node::Kind::Field && n.dataset.isEmpty()))
            fail(QStringLiteral("%1 vuole il nome di una banda dati").arg(n.name));
        const int b = bandByName(n.name);
        if (b < 0 || m_page->bands[size_t(b)].source->kind != TemplateBand::Kind::MasterData)
            fail(QStringLiteral("la banda dati \"%1\" non esiste").arg(n.name));
        return b;
    }

    void bindAggregate(const Node &n, int container)
    {
        if (!m_page)
            fail(QStringLiteral("i totali non possono stare in una variabile del report"));
        CompiledReport::Aggregate a;
        const QString &f = n.name;
        // Any name not matched here is treated as Count.
        a.func = f == QLatin1String("SUM")   ? CompiledReport::Aggregate::Func::Sum
            : f == QLatin1String("AVG")      ? CompiledReport::Aggregate::Func::Avg
            : f == QLatin1String("MIN")      ? CompiledReport::Aggregate::Func::Min
            : f == QLatin1String("MAX")      ? CompiledReport::Aggregate::Func::Max
                                             : CompiledReport::Aggregate::Func::Count;
        a.page = m_pageIndex;
        a.container = container;
        size_t flagsAt = 0;
        // COUNT(band[, flags]) has its flags at index 1; the others, FUNC(value[, band[, flags]]),
        // at index 2, so flags require an explicit band.
        if (a.func == CompiledReport::Aggregate::Func::Count) {
            a.dataBand = dataBandArgument(*n.args.at(0));
            flagsAt = 1;
        } else {
            a.argument = n.args.at(0).get();
            bindNode(*n.args.at(0), container);
            a.dataBand = n.args.size() > 1 ? dataBandArgument(*n.args.at(1)) : defaultDataBand();
            flagsAt = 2;
            if (a.dataBand < 0)
                fail(QStringLiteral("%1 non sa su quale banda dati sommare").arg(f));
        }
        if (n.args.size() > flagsAt) {
            const Node &flags = *n.args.at(flagsAt);
            // Flags come only from a literal: bit 1 is countInvisible, bit 2 running, so 3 sets
            // both and a non-literal sets neither.
            const int v = flags.kind == Node::Kind::Literal ? flags.value.toInt() : 0;
            a.countInvisible = v & 1;
            a.running = v & 2;
        }
        if (container >= 0) {
            const TemplateBand::Kind k = m_page->bands[size_t(container)].source->kind;
            a.pageScope = k == TemplateBand::Kind::PageFooter || k == TemplateBand::Kind::PageHeader;
        }
        // The slot is the index the aggregate is about to take in m_out.aggregates.
        n.slot = int(m_out.aggregates.size());
        m_out.aggregates.push_back(a);
    }

    void bindNode(const Node &n, int container)
    {
        switch (n.kind) {
        case Node::Kind::Field: {
            const int s = m_sources.indexOf(n.dataset);
            if (s < 0)
                fail(QStringLiteral("usa i dati \"%1\", che il programma non offre (sono disponibili: %2)")
                         .arg(n.dataset, m_sources.names().join(QStringLiteral(", "))));
            const int f = m_sources.at(s)->fieldIndex(n.name);
            if (f < 0)
                fail(QStringLiteral("usa il campo %1.\"%2\", che i dati \"%3\" non offrono")
                         .arg(n.dataset, n.name, m_sources.at(s)->name()));
            n.source = s;
            n.slot = f;
            return;
        }
        case Node::Kind::Variable: {
            // Built once per process; LINE and LINE# map to different variables, every other pair
            // to the same one.
            static const QHash<QString, int> system{
                {QStringLiteral("PAGE"), CompiledReport::VarPage},
                {QStringLiteral("PAGE#"), CompiledReport::VarPage},
                {QStringLiteral("TOTALPAGES"), CompiledReport::VarTotalPages},
                {QStringLiteral("TOTALPAGES#"), CompiledReport::VarTotalPages},
                {QStringLiteral("LINE"), CompiledReport::VarLine},
                {QStringLiteral("LINE#"), CompiledReport::VarLineThrough},
                {QStringLiteral("DATE"), CompiledReport::VarDate},
                {QStringLiteral("TIME"), CompiledReport::VarTime},
                {QStringLiteral("NOW"), CompiledReport::VarNow},
                {QStringLiteral("COPYNAME#"), CompiledReport::VarEmpty},
            };
            const auto it = system.constFind(n.name);
            if (it != system.constEnd()) {
                n.slot = it.value();
                // Records that some expression needs the page total.
                if (n.slot == CompiledReport::VarTotalPages)
                    m_out.usesTotalPages = true;
                return;
            }
            // System names are checked first, so a template variable named PAGE is never reached.
            const auto v = m_variableIndex.constFind(n.name);
            if (v != m_variableIndex.constEnd()) {
                n.slot = CompiledReport::kTemplateVariableBase + v.value();
                return;
            }
            fail(QStringLiteral("usa la variabile \"%1\", che non esiste").arg(n.name));
        }
        case Node::Kind::Call:
            if (n.isAggregate()) {
                bindAggregate(n, container);
                return;
            }
            // Ordinary calls fall through so their arguments get bound; aggregates bind their own
            // argument.
            break;
        default:
            break;
        }
        for (const auto &a : n.args)
            bindNode(*a, container);
    }

    void bind(const Expression &e, int container)
    {
        if (!e.isNull())
            bindNode(e.root(), container);
    }

    const ReportTemplate &m_tpl;
    const ReportDataSources &m_sources;
    CompiledReport &m_out;
    CompiledReport::Page *m_page = nullptr;
    int m_pageIndex = 0;
    int m_band = -1;
    QString m_where;
    QHash<QString, int> m_variableIndex;
};

} // namespace

CompiledReport CompiledReport::compile(const ReportTemplate &tpl, const ReportDataSources &sources)
{
    CompiledReport r;
    Compiler(tpl, sources, r).run();
    // The template's warnings come first, then the compiler's.
    r.warnings = tpl.warnings + r.warnings;
    return r;
}
