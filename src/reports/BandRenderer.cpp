/*
 * Lays out one printing of a band in render. Each object starts from its design rectangle; memos
 * are evaluated, restyled by the first highlight condition that holds and broken into lines,
 * autoWidth memos widen to their longest line, and ActualHeight memos grow. In stretched bands the
 * objects below a grown memo are then pushed down by the accumulated growth, and MaxHeight objects
 * are extended to the band's final height. With collect set, the laid-out items are moved into the
 * caller's PreparedBand. Linked pictures go through linkedPicture, which caches images by path
 * text.
 */
#include "reports/BandRenderer.h"

#include "reports/ExpressionEvaluator.h"
#include "reports/TextMeasurer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

// Edges that touch or overlap by up to 0.5 do not count: a spanning 0–10 and b spanning 9.6–20
// give 9.6 < 9.5, which is false, so no overlap.
bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() - 0.5 && b.left() < a.right() - 0.5;
}

} // namespace

QImage BandRenderer::linkedPicture(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QImage();
    // The key is the untrimmed evaluated text, so " a.png" and "a.png" are cached separately; a
    // failed load is cached as a null QImage, so a missing file is tried only once per renderer.
    const auto it = m_pictures.constFind(path);
    if (it != m_pictures.constEnd())
        return it.value();
    QString file = QDir::fromNativeSeparators(path.trimmed());
    // With no template folder a relative path stays relative to the process's working directory.
    if (QFileInfo(file).isRelative() && !m_folder.isEmpty())
        file = QDir(m_folder).filePath(file);
    QImage img(file);
    m_pictures.insert(path, img);
    return img;
}

double BandRenderer::render(const CompiledReport::Band &band, double width, ExpressionContext &context, bool collect,
                            PreparedBand *out)
{
    const TemplateBand &tb = *band.source;
    // Counting pass on a band without stretching objects: its design height is the answer and
    // nothing is evaluated.
    if (!collect && !band.stretchy)
        return tb.height;

    const size_t n = band.objects.size();
    std::vector<QRectF> rects(n);
    std::vector<double> growth(n, 0);
    std::vector<PreparedItem> items;
    if (collect)
        items.resize(n);

    for (size_t i = 0; i < n; ++i) {
        const CompiledReport::Object &co = band.objects[i];
        const TemplateObject &o = *co.source;
        rects[i] = o.rect;
        // Only these objects can change a rectangle; in the counting pass all others are skipped
        // and keep their design rectangle.
        const bool measures = tb.stretched && (o.stretch == TemplateObject::Stretch::ActualHeight || o.autoWidth);
        if (!collect && !measures)
            continue;
        PreparedItem scratch;
        // In the counting pass the item is a throwaway; only its lines and the resulting size
        // matter.
        PreparedItem &item = collect ? items[i] : scratch;
        item.name = o.name;
        item.style = co.style;
        switch (o.kind) {
        case TemplateObject::Kind::Memo: {
            item.kind = PreparedItem::Kind::Text;
            item.text = co.text.evaluate(context, o.displayFormat, o.hideZeros,
                                         co.text.isSingleExpression() ? &item.value : nullptr);
            // Highlights are tried in order and the first true condition replaces the style; if
            // none holds, co.style stays.
            for (size_t h = 0; h < co.highlightConditions.size(); ++h) {
                if (ExpressionEvaluator::truth(ExpressionEvaluator::evaluate(co.highlightConditions[h], context))) {
                    item.style = co.highlightStyles[h];
                    break;
                }
            }
            const ItemStyle &st = *item.style;
            const bool sideways = st.rotation == 90 || st.rotation == 270;
            // At 90 or 270 degrees text runs along the object's height; gapX is taken off both
            // sides, so a 100 by 20 unrotated memo with gapX 2 gives 96.
            const double textWidth = (sideways ? o.rect.height() : o.rect.width()) - 2 * st.gapX;
            // autoWidth memos get a practically unlimited width with wrapping off, so width never
            // forces a break.
            item.lines = TextMeasurer::breakLines(item.text, st.font, o.autoWidth ? 1e9 : textWidth,
                                                  st.wordWrap && !o.autoWidth);
            // Sideways autoWidth memos keep their design width.
            if (o.autoWidth && !sideways) {
                double w = 0;
                for (const QString &l : item.lines)
                    w = std::max(w, TextMeasurer::widthOf(l, st.font));
                rects[i].setWidth(w + 2 * st.gapX);
            }
            if (tb.stretched && o.stretch == TemplateObject::Stretch::ActualHeight && !sideways) {
                // Grows to hold its text, never shrinks below the height it was drawn with.
                const double h = qMax(o.rect.height(), item.lines.size() * st.lineHeight + 2 * st.gapY);
                growth[i] = h - o.rect.height();
                rects[i].setHeight(h);
            }
            break;
        }
        case TemplateObject::Kind::Line:
            item.kind = PreparedItem::Kind::Line;
            break;
        case TemplateObject::Kind::Shape:
            item.kind = PreparedItem::Kind::Shape;
            break;
        case TemplateObject::Kind::Picture:
            item.kind = PreparedItem::Kind::Picture;
            item.image = !o.picture.isNull() ? o.picture : linkedPicture(co.fileLink.evaluate(context, {}, false));
            break;
        }
    }

    double height = tb.height;
    if (tb.stretched) {
        // What lies below a memo that grew moves down with it, in top order so shifts add up.
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return band.objects[a].source->rect.top() < band.objects[b].source->rect.top(); });
        std::vector<double> shift(n, 0);
        // Each object takes the largest push among the objects above it in top order: its own
        // shift plus its growth. If A grows 10 and B, below A, is pushed 10 and grows 5, then C
        // below B moves 15.
        for (size_t oi = 0; oi < n; ++oi) {
            const size_t i = order[oi];
            const QRectF &design = band.objects[i].source->rect;
            for (size_t oj = 0; oj < oi; ++oj) {
                const size_t j = order[oj];
                const QRectF &above = band.objects[j].source->rect;
                const double pushed = shift[j] + std::max(0.0, growth[j]);
                if (pushed > shift[i] && design.top() >= above.bottom() - 0.5 && overlapsHorizontally(design, above))
                    shift[i] = pushed;
            }
            rects[i].translate(0, shift[i]);
            height = std::max(height, rects[i].bottom());
        }
        // Done after every shift, so a MaxHeight object reaches the final bottom, which is at
        // least the design band height.
        for (size_t i = 0; i < n; ++i) {
            if (band.objects[i].source->stretch == TemplateObject::Stretch::MaxHeight)
                rects[i].setBottom(height);
        }
    }

    // With collect but a null out the layout is dropped; the height is still returned.
    if (collect && out) {
        out->kind = tb.kind;
        out->name = tb.name;
        out->rect = QRectF(0, 0, width, height);
        out->fill = tb.fill;
        out->items.clear();
        out->items.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            items[i].rect = rects[i];
            out->items.push_back(std::move(items[i]));
        }
    }
    return height;
}
