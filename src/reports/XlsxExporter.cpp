/*
 * Exports a report as a single worksheet. begin resets the state and checks that the target can be
 * written. Each addPage call stacks one page below the previous ones, keeping its visible text and
 * picture items. finish turns the item edges into column and row boundaries through EdgeGrid,
 * writes the cells to a ".part" file with libxlsxwriter and renames that file over the target.
 * abandon closes any open workbook and drops the collected state. Cell formats are cached per
 * style object and number format, and PNG buffers are held in m_images until the workbook is
 * closed.
 */
#include "reports/XlsxExporter.h"

#include "reports/EdgeGrid.h"
#include "reports/ReportError.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <xlsxwriter.h>

#include <cmath>

namespace {

// Packs a colour as 0xRRGGBB, the form libxlsxwriter takes, and drops alpha. Example: (255,128,0)
// gives 0xFF8000.
uint32_t rgbOf(const QColor &c)
{
    return (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue());
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// NaN and infinity fail this test, so such values are written as their text.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return std::isfinite(v.toDouble());
    default:
        return false;
    }
}

} // namespace

XlsxExporter::XlsxExporter() = default;

XlsxExporter::~XlsxExporter()
{
    // Makes an unfinished export close its workbook and remove its ".part" file.
    abandon();
}

QString XlsxExporter::numberFormat(const TemplateObject::DisplayFormat &f, bool date)
{
    if (date) {
        QString mask = f.kind == TemplateObject::FormatKind::DateTime && !f.format.isEmpty() ? f.format
                                                                                               : QStringLiteral("dd/mm/yyyy");
        // Minutes are "nn" in templates and "mm" in spreadsheets.
        mask.replace(QLatin1Char('n'), QLatin1Char('m'));
        mask.replace(QLatin1Char('N'), QLatin1Char('M'));
        return mask;
    }
    // An empty result means no number format; formatFor then leaves the cell format general.
    if (f.kind != TemplateObject::FormatKind::Numeric || f.format.isEmpty())
        return QString();
    // Finds the first printf-like spec: an optional '-', a width, an optional precision after '.'
    // or ',', and a type letter in either case. Example: "%2.2n" gives precision "2" and type 'n',
    // so the result is "#,##0.00".
    static const QRegularExpression printf(QStringLiteral("%-?\\d*(?:[.,](\\d+))?([dfnmgeDFNMGE])"));
    const auto m = printf.match(f.format);
    if (!m.hasMatch())
        return f.format; // a mask like "#,##0.00" reads the same in a spreadsheet
    const QChar type = m.captured(2).at(0).toLower();
    // Without a precision, two decimals are used: "%m" gives "#,##0.00" followed by the euro
    // suffix. The precision is capped at 15.
    const int decimals = m.captured(1).isEmpty() ? 2 : qMin(m.captured(1).toInt(), 15);
    // A precision of 0 drops the decimal point entirely: "%.0f" gives "0".
    const QString dec = decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
    switch (type.unicode()) {
    case 'd': return QStringLiteral("0");
    case 'f': return QStringLiteral("0") + dec;
    case 'n': return QStringLiteral("#,##0") + dec;
    case 'm': return QStringLiteral("#,##0") + dec + QStringLiteral(" \"€\"");
    // 'g' and 'e' match the pattern but get no spreadsheet format.
    default: return QString();
    }
}

void XlsxExporter::begin(const QString &path, const QString &title)
{
    m_path = path;
    m_title = title;
    m_offset = 0;
    m_entries.clear();
    // Fail early, before any layout work, when the file cannot be written.
    QFile probe(path + QStringLiteral(".part"));
    if (!probe.open(QIODevice::WriteOnly))
        failWriting(path);
    probe.close();
    probe.remove();
}

void XlsxExporter::addPage(const PreparedPage &page)
{
    for (const PreparedBand &b : page.bands) {
        for (const PreparedItem &i : b.items) {
            // Only items with at least 1px of width and height are kept. Text items need text, a
            // fill or a frame; picture items need an image.
            if (i.kind != PreparedItem::Kind::Text && i.kind != PreparedItem::Kind::Picture)
                continue;
            if (i.rect.width() < 1 || i.rect.height() < 1)
                continue;
            if (i.kind == PreparedItem::Kind::Text && i.text.isEmpty() && !i.style->fill.isValid() && !i.style->frame.any())
                continue;
            if (i.kind == PreparedItem::Kind::Picture && i.image.isNull())
                continue;
            Entry e;
            e.item = i;
            // Each earlier page's height is added to the item's top. Example: after a first page
            // 1123px high, an item at top 50 is stored at 1173.
            e.top = m_offset + i.rect.top();
            m_entries.push_back(std::move(e));
        }
    }
    m_offset += page.sizePx().height();
}

lxw_format *XlsxExporter::formatFor(const ItemStyle &s, const QString &numFormat)
{
    // The key uses the address of the style object, so only items that share the same ItemStyle
    // instance share a format. Equal styles stored in separate objects get separate formats.
    const QString key = QStringLiteral("%1|%2").arg(quintptr(&s)).arg(numFormat);
    const auto it = m_formats.constFind(key);
    if (it != m_formats.constEnd())
        return it.value();
    lxw_format *f = workbook_add_format(m_workbook);
    format_set_font_name(f, s.fontName.toUtf8().constData());
    // Converts pixels to points at 96 dpi: 16px becomes 12pt.
    format_set_font_size(f, s.font.pixelSize() * 0.75);
    if (s.fontStyle & TemplateFont::Bold)
        format_set_bold(f);
    if (s.fontStyle & TemplateFont::Italic)
        format_set_italic(f);
    if (s.fontStyle & TemplateFont::Underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.fontStyle & TemplateFont::StrikeOut)
        format_set_font_strikeout(f);
    // Black is left as the default font colour and gets no explicit setting.
    if (s.textColor.isValid() && s.textColor != QColor(Qt::black))
        format_set_font_color(f, rgbOf(s.textColor));
    if (s.fill.isValid())
        format_set_bg_color(f, rgbOf(s.fill));
    switch (s.hAlign) {
    case TemplateObject::HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case TemplateObject::HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case TemplateObject::HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
    case TemplateObject::HAlign::Block: format_set_align(f, LXW_ALIGN_JUSTIFY); break;
    }
    switch (s.vAlign) {
    case TemplateObject::VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case TemplateObject::VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case TemplateObject::VAlign::Bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
    }
    if (s.wordWrap)
        format_set_text_wrap(f);
    // Only 90 and 270 degrees are carried over. 270 becomes -90, because libxlsxwriter takes
    // angles from -90 to 90.
    if (s.rotation == 90)
        format_set_rotation(f, 90);
    else if (s.rotation == 270)
        format_set_rotation(f, -90);
    const TemplateFrame &fr = s.frame;
    auto border = [](const TemplateFrame::Line &l) {
        // A width below 1.5 gives a thin border, 1.5 up to 2.5 a medium one, and 2.5 or more a
        // thick one. Example: width 2 is medium.
        return uint8_t(l.width >= 2.5 ? LXW_BORDER_THICK : l.width >= 1.5 ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN);
    };
    if (fr.sides & TemplateFrame::Left) {
        format_set_left(f, border(fr.left));
        format_set_left_color(f, rgbOf(fr.left.color));
    }
    if (fr.sides & TemplateFrame::Right) {
        format_set_right(f, border(fr.right));
        format_set_right_color(f, rgbOf(fr.right.color));
    }
    if (fr.sides & TemplateFrame::Top) {
        format_set_top(f, border(fr.top));
        format_set_top_color(f, rgbOf(fr.top.color));
    }
    if (fr.sides & TemplateFrame::Bottom) {
        format_set_bottom(f, border(fr.bottom));
        format_set_bottom_color(f, rgbOf(fr.bottom.color));
    }
    if (!numFormat.isEmpty())
        format_set_num_format(f, numFormat.toUtf8().constData());
    m_formats.insert(key, f);
    return f;
}

void XlsxExporter::finish()
{
    std::vector<double> xs, ys;
    xs.reserve(m_entries.size() * 2);
    ys.reserve(m_entries.size() * 2);
    for (const Entry &e : m_entries) {
        xs.push_back(e.item.rect.left());
        xs.push_back(e.item.rect.right());
        ys.push_back(e.top);
        ys.push_back(e.top + e.item.rect.height());
    }
    const EdgeGrid cols(std::move(xs));
    const EdgeGrid rows(std::move(ys));
    const std::vector<double> &colEdges = cols.edges();
    const std::vector<double> &rowEdges = rows.edges();
    // Checked before the workbook is created, so a report that is too large leaves no file behind.
    if (colEdges.size() > LXW_COL_MAX || rowEdges.size() > LXW_ROW_MAX)
        throw ReportError(QStringLiteral("Il report è troppo grande per un foglio di calcolo."));

    const QString part = m_path + QStringLiteral(".part");
    lxw_workbook_options options{};
    // Constant-memory mode would require cells to be written row by row. Here entries come in page
    // order, and merges are written before values.
    options.constant_memory = LXW_FALSE;
    m_workbook = workbook_new_opt(part.toUtf8().constData(), &options);
    if (!m_workbook)
        failWriting(m_path);
    const QByteArray title = m_title.toUtf8();
    lxw_doc_properties props{};
    // The property fields are declared as non-const char pointers, which is why the const is cast
    // away.
    props.title = const_cast<char *>(title.constData());
    props.author = const_cast<char *>("Orvia Nova");
    workbook_set_properties(m_workbook, &props);
    lxw_worksheet *ws = workbook_add_worksheet(m_workbook, "Report");
    if (!ws)
        failWriting(m_path);

    // Each pair of adjacent edges becomes a column whose width is their rounded difference, at
    // least 1px. Rows are sized the same way below.
    for (size_t c = 0; c + 1 < colEdges.size(); ++c)
        worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c),
                                    uint32_t(qMax(1L, std::lround(colEdges[c + 1] - colEdges[c]))), nullptr);
    for (size_t r = 0; r + 1 < rowEdges.size(); ++r)
        worksheet_set_row_pixels(ws, lxw_row_t(r), uint32_t(qMax(1L, std::lround(rowEdges[r + 1] - rowEdges[r]))),
                                 nullptr);

    QSet<quint64> used;
    // The row goes in the upper bits and the column in the low 20 bits. The column count is
    // already capped at LXW_COL_MAX, which fits in 20 bits, so two cells never share a key.
    auto cellKey = [](int r, int c) { return (quint64(quint32(r)) << 20) | quint64(quint32(c)); };
    for (const Entry &e : m_entries) {
        const PreparedItem &i = e.item;
        const int c0 = cols.index(i.rect.left());
        // An item between edge 2 and edge 5 covers columns 2..4. qMax keeps at least one column
        // when both edges fall on the same index.
        const int c1 = qMax(c0, cols.index(i.rect.right()) - 1);
        const int r0 = rows.index(e.top);
        const int r1 = qMax(r0, rows.index(e.top + i.rect.height()) - 1);
        // Pictures float over the grid from their anchor cell and reserve no cells, so text can
        // still occupy the cells underneath.
        if (i.kind == PreparedItem::Kind::Picture) {
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            QImage img = i.image;
            // 3780 dots per metre is about 96 dpi, so the PNG is shown at its pixel size before
            // any scaling.
            img.setDotsPerMeterX(3780);
            img.setDotsPerMeterY(3780);
            img.save(&buf, "PNG");
            m_images.push_back(png);
            QSizeF size = i.image.size();
            // A stretched picture fills its rect, or fits inside it keeping its aspect ratio; an
            // unstretched one keeps its natural size. Example: a 200px-wide image stretched into a
            // 100px rect gives x_scale 0.5.
            if (i.style->stretched)
                size = i.style->keepAspectRatio ? size.scaled(i.rect.size(), Qt::KeepAspectRatio) : i.rect.size();
            lxw_image_options io{};
            io.x_offset = int32_t(std::lround(i.rect.left() - colEdges[size_t(c0)]));
            io.y_offset = int32_t(std::lround(e.top - rowEdges[size_t(r0)]));
            io.x_scale = size.width() / qMax(1, i.image.width());
            io.y_scale = size.height() / qMax(1, i.image.height());
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(r0), lxw_col_t(c0),
                                              reinterpret_cast<const unsigned char *>(m_images.back().constData()),
                                              size_t(m_images.back().size()), &io);
            continue;
        }
        // Overlapping objects cannot share cells: the first one drawn keeps them.
        bool free = true;
        for (int r = r0; r <= r1 && free; ++r)
            for (int c = c0; c <= c1 && free; ++c)
                free = !used.contains(cellKey(r, c));
        if (!free)
            continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                used.insert(cellKey(r, c));

        // A number or date with empty display text is treated as text, so the cell stays blank
        // instead of showing the value.
        const bool number = isNumber(i.value) && !i.text.isEmpty();
        const bool date = isDate(i.value) && !i.text.isEmpty();
        lxw_format *fmt = formatFor(*i.style, number || date ? numberFormat(i.style->displayFormat, date) : QString());
        const QByteArray text = i.text.toUtf8();
        // A merged number or date cell gets an empty string first; the typed value is then written
        // to its top-left cell. A merged text cell gets its text from the merge itself.
        if (r1 > r0 || c1 > c0)
            worksheet_merge_range(ws, lxw_row_t(r0), lxw_col_t(c0), lxw_row_t(r1), lxw_col_t(c1),
                                  number || date ? "" : text.constData(), fmt);
        if (number) {
            worksheet_write_number(ws, lxw_row_t(r0), lxw_col_t(c0), i.value.toDouble(), fmt);
        } else if (date) {
            // A plain QDate is written as midnight of that day.
            const QDateTime dt = i.value.typeId() == QMetaType::QDate ? QDateTime(i.value.toDate(), QTime(0, 0))
                                                                      : i.value.toDateTime();
            lxw_datetime d{dt.date().year(), dt.date().month(), dt.date().day(),
                           dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            worksheet_write_datetime(ws, lxw_row_t(r0), lxw_col_t(c0), &d, fmt);
        } else if (r1 == r0 && c1 == c0) {
            if (text.isEmpty())
                worksheet_write_blank(ws, lxw_row_t(r0), lxw_col_t(c0), fmt);
            else
                worksheet_write_string(ws, lxw_row_t(r0), lxw_col_t(c0), text.constData(), fmt);
        }
    }

    // The workbook pointer and the caches are cleared before any error is handled, so a later
    // abandon does not close the workbook a second time.
    const lxw_error err = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_formats.clear();
    m_images.clear();
    m_entries.clear();
    if (err != LXW_NO_ERROR) {
        QFile::remove(part);
        failWriting(m_path);
    }
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(m_path);
    if (!QFile::rename(part, m_path)) {
        QFile::remove(part);
        failWriting(m_path);
    }
}

void XlsxExporter::abandon()
{
    // A workbook is open only inside finish, so the ".part" file is deleted only when an export
    // stopped partway through.
    if (m_workbook) {
        workbook_close(m_workbook);
        m_workbook = nullptr;
        QFile::remove(m_path + QStringLiteral(".part"));
    }
    m_formats.clear();
    m_images.clear();
    m_entries.clear();
}
