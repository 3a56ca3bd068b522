/*
 * Writes a laid-out report to a binary file and reads it back with QDataStream at a fixed stream
 * version. The file starts with raw magic bytes and a format version, then the title and a
 * count-prefixed tree of pages, bands and items. Items share their styles, so save numbers each
 * distinct style by first use and writes its body only then. Load rebuilds the same sharing by
 * reading a style body whenever the id it reads equals the number of styles seen so far. Every
 * unreadable or inconsistent input ends in a ReportError that names the file.
 */
#include "reports/PreparedReportFile.h"

#include "reports/ItemStyle.h"
#include "reports/ReportError.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <memory>

const QString PreparedReportFile::kExtension = QStringLiteral("orvp");

namespace {

const QByteArray kMagic("ORVIA-PREPARED-REPORT");
// Load accepts only this exact value, so a file with any other version is rejected as not a
// report.
constexpr qint32 kVersion = 1;
// Far above any real report; a damaged count must not make the reader allocate for it.
constexpr qint32 kMaxCount = 10'000'000;

void writeLine(QDataStream &out, const TemplateFrame::Line &line)
{
    out << line.color << line.width << qint32(line.style);
}

void readLine(QDataStream &in, TemplateFrame::Line &line)
{
    qint32 style = 0;
    in >> line.color >> line.width >> style;
    // Style numbers out of range are clamped into the enum's span, so a value above Double becomes
    // Double and a negative one becomes 0.
    line.style = TemplateFrame::Style(std::clamp(style, 0, int(TemplateFrame::Style::Double)));
}

// The field order here is the file format: readStyle must read the same fields with the same types
// in the same order, or every later value in the stream is misread.
void writeStyle(QDataStream &out, const ItemStyle &s)
{
    out << s.font << s.fontName << qint32(s.fontStyle) << s.textColor << s.fill;
    out << qint32(s.frame.sides);
    // Sides are always written left, right, top, bottom, and readStyle walks them in the same
    // order.
    for (const TemplateFrame::Line *line : {&s.frame.left, &s.frame.right, &s.frame.top, &s.frame.bottom})
        writeLine(out, *line);
    out << qint32(s.hAlign) << qint32(s.vAlign) << s.wordWrap << s.clipped << s.gapX << s.gapY << s.lineHeight
        << s.ascent << qint32(s.rotation) << qint32(s.shape) << s.curve << s.diagonal << s.center << s.keepAspectRatio
        << s.stretched;
    out << qint32(s.displayFormat.kind) << s.displayFormat.format << s.displayFormat.decimalSeparator
        << s.displayFormat.thousandSeparator;
}

// Reads a qint32 and clamps it into 0..last, so the result is always one of the values of an enum
// numbered from 0 without gaps; last must be the enum's final value.
template <class E>
E readEnum(QDataStream &in, E last)
{
    qint32 v = 0;
    in >> v;
    return E(std::clamp(v, 0, int(last)));
}

std::shared_ptr<ItemStyle> readStyle(QDataStream &in)
{
    auto s = std::make_shared<ItemStyle>();
    qint32 fontStyle = 0, sides = 0, rotation = 0;
    in >> s->font >> s->fontName >> fontStyle >> s->textColor >> s->fill;
    s->fontStyle = fontStyle;
    in >> sides;
    // Only values 0..15 are kept from whatever number the file holds.
    s->frame.sides = sides & 15;
    for (TemplateFrame::Line *line : {&s->frame.left, &s->frame.right, &s->frame.top, &s->frame.bottom})
        readLine(in, *line);
    s->hAlign = readEnum(in, TemplateObject::HAlign::Block);
    s->vAlign = readEnum(in, TemplateObject::VAlign::Center);
    in >> s->wordWrap >> s->clipped >> s->gapX >> s->gapY >> s->lineHeight >> s->ascent >> rotation;
    s->rotation = rotation;
    s->shape = readEnum(in, TemplateObject::Shape::Diagonal2);
    in >> s->curve >> s->diagonal >> s->center >> s->keepAspectRatio >> s->stretched;
    s->displayFormat.kind = readEnum(in, TemplateObject::FormatKind::Boolean);
    in >> s->displayFormat.format >> s->displayFormat.decimalSeparator >> s->displayFormat.thousandSeparator;
    return s;
}

[[noreturn]] void notAReport(const QString &path)
{
    throw ReportError(QStringLiteral("Il file \"%1\" non è un report preparato da Orvia Nova o è danneggiato")
                          .arg(QFileInfo(path).fileName()));
}

// A stream error, a negative count or one above kMaxCount is taken as a damaged file, so the loops
// below never run or allocate for a garbage count.
qint32 readCount(QDataStream &in, const QString &path)
{
    qint32 n = -1;
    in >> n;
    if (in.status() != QDataStream::Ok || n < 0 || n > kMaxCount)
        notAReport(path);
    return n;
}

} // namespace

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed save leaves
// any existing file at path unchanged.
void PreparedReportFile::save(const PreparedReport &report, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(path, file.errorString()));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    // Raw bytes rather than operator<<, so no length prefix comes before the magic; load reads
    // back exactly kMagic.size() bytes.
    out.writeRawData(kMagic.constData(), int(kMagic.size()));
    out << kVersion << report.title << qint32(report.pages.size());
    // Items share their styles; each is written once, where it is first used.
    std::map<const ItemStyle *, qint32> styles;
    for (const PreparedPage &page : report.pages) {
        out << qint32(page.number) << page.sizeMm << page.landscape << page.marginsMm << qint32(page.bands.size());
        for (const PreparedBand &band : page.bands) {
            out << qint32(band.kind) << band.name << band.rect << band.fill << qint32(band.items.size());
            for (const PreparedItem &item : band.items) {
                out << qint32(item.kind) << item.rect;
                if (!item.style) {
                    // -1 marks an item with no style; load rejects such an item.
                    out << qint32(-1);
                } else {
                    const auto found = styles.find(item.style.get());
                    if (found != styles.end()) {
                        out << found->second;
                    } else {
                        // Ids are handed out as 0, 1, 2… in order of first use, which is what lets
                        // load accept a new style only when its id equals the count already read;
                        // for example, the third distinct style gets id 2 and its body follows
                        // right after it.
                        const qint32 id = qint32(styles.size());
                        styles.emplace(item.style.get(), id);
                        out << id;
                        writeStyle(out, *item.style);
                    }
                }
                // Written in the same order that load reads them.
                out << item.name << item.text << item.lines << item.value << item.image;
            }
        }
    }
    // When the stream has failed, commit is not called, so the temporary file is discarded and the
    // target keeps its old contents.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(path, file.errorString()));
}

PreparedReport PreparedReportFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(path, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    // A file shorter than the magic fails the byte-count check before the comparison is made.
    QByteArray magic(kMagic.size(), '\0');
    if (in.readRawData(magic.data(), int(magic.size())) != magic.size() || magic != kMagic)
        notAReport(path);
    qint32 version = 0;
    in >> version;
    if (version != kVersion)
        notAReport(path);
    PreparedReport report;
    in >> report.title;
    const qint32 pages = readCount(in, path);
    // Indexed by style id and grown in the same first-use order that save produced, so items that
    // shared a style pointer share it again after loading.
    std::vector<std::shared_ptr<const ItemStyle>> styles;
    for (qint32 p = 0; p < pages; ++p) {
        PreparedPage page;
        qint32 number = 0;
        in >> number >> page.sizeMm >> page.landscape >> page.marginsMm;
        page.number = number;
        const qint32 bands = readCount(in, path);
        for (qint32 b = 0; b < bands; ++b) {
            PreparedBand band;
            band.kind = readEnum(in, TemplateBand::Kind::Child);
            in >> band.name >> band.rect >> band.fill;
            const qint32 items = readCount(in, path);
            for (qint32 i = 0; i < items; ++i) {
                PreparedItem item;
                item.kind = readEnum(in, PreparedItem::Kind::Picture);
                in >> item.rect;
                qint32 style = -1;
                in >> style;
                // An id equal to the current count introduces a new style whose body follows. A
                // smaller id refers back to a style already read. A larger id, or one below -1,
                // cannot come from save.
                if (style == qint32(styles.size()))
                    styles.push_back(readStyle(in));
                else if (style >= qint32(styles.size()) || style < -1)
                    notAReport(path);
                // -1 leaves the style empty, which the check below rejects.
                if (style >= 0)
                    item.style = styles[size_t(style)];
                in >> item.name >> item.text >> item.lines >> item.value >> item.image;
                if (in.status() != QDataStream::Ok)
                    notAReport(path);
                // Every item is drawn with its style: one without is no item of ours.
                if (!item.style)
                    notAReport(path);
                band.items.push_back(std::move(item));
            }
            page.bands.push_back(std::move(band));
        }
        // A sheet with zero or negative width or height is rejected along with any stream error on
        // the page.
        if (in.status() != QDataStream::Ok || page.sizeMm.width() <= 0 || page.sizeMm.height() <= 0)
            notAReport(path);
        report.pages.push_back(std::move(page));
    }
    return report;
}
