/*
 * Reads the first worksheet of an .xlsx or .ods workbook through the orcus import interfaces, with
 * our own implementations of the callbacks the parser drives. Factory hands orcus the shared
 * strings, global settings, styles, an address resolver and one FirstSheet per sheet; only the
 * first sheet keeps anything. Text cells go straight into its grid, while numbers wait until the
 * whole stream is parsed, then finish() formats them with the collected styles and the workbook's
 * date origin. Before any parsing, a zip file's directory is checked against its real size, so
 * forged entry sizes are refused up front.
 */
#include "import/XlsxReader.h"

#include "import/CellText.h"
#include "import/ImportFileError.h"

#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/styles.hpp>
#include <orcus/string_pool.hpp>

#include <QDate>

#include <memory>
#include <unordered_map>
#include <vector>

namespace ss = orcus::spreadsheet;

namespace {

// Progress is reported when the highest row seen enters a new block of this many rows.
constexpr int kProgressEvery = 2000;
// Beyond the largest sheet a spreadsheet program writes, a cell address is damage.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Stores every string the parser hands in, plain or assembled from formatted segments, under the
// index returned to it; cells later refer to a string by that index.
class SharedStrings : public ss::iface::import_shared_strings
{
public:
    size_t append(std::string_view s) override
    {
        m_strings.push_back(fromUtf8(s));
        return m_strings.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    // Segments of one rich string pile up here until commit_segments() stores them as one entry;
    // font and colour calls are ignored, so only the text survives.
    void append_segment(std::string_view s) override { m_segments += fromUtf8(s); }
    size_t commit_segments() override
    {
        m_strings.push_back(m_segments);
        m_segments.clear();
        return m_strings.size() - 1;
    }
    // An index that was never handed out gives an empty string instead of reading past the vector.
    QString at(size_t i) const { return i < m_strings.size() ? m_strings[i] : QString(); }

private:
    std::vector<QString> m_strings;
    QString m_segments;
};

class GlobalSettings : public ss::iface::import_global_settings
{
public:
    void set_origin_date(int year, int month, int day) override { origin = QDate(year, month, day); }
    void set_default_formula_grammar(ss::formula_grammar_t g) override { m_grammar = g; }
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}
    // Starts at 1899-12-30 and is replaced only when the workbook declares its own origin;
    // finish() turns serial numbers into dates from it.
    QDate origin{1899, 12, 30};

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::unknown;
};

// Formulas are read through a resolver of "A1" addresses; only the positions matter here.
class A1Resolver : public ss::iface::import_reference_resolver
{
public:
    // Parses "Sheet!$B$3" to zero-based row 2, column 1: any sheet part up to the last '!' is
    // dropped, '$' is skipped, letters add up in base 26 ("AA" gives 27, so column 26), then
    // digits form the row. Input with no letters or digits gives row and column -1.
    static ss::src_address_t address(std::string_view s)
    {
        const size_t bang = s.rfind('!');
        if (bang != std::string_view::npos)
            s = s.substr(bang + 1);
        long column = 0;
        long row = 0;
        size_t i = 0;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '$')
                continue;
            if (c >= 'A' && c <= 'Z')
                column = column * 26 + (c - 'A' + 1);
            else if (c >= 'a' && c <= 'z')
                column = column * 26 + (c - 'a' + 1);
            else
                break;
            // Stops piling up letters once past the widest sheet, so a long run of letters cannot
            // overflow the long.
            if (column > kMaxColumns)
                break;
        }
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c == '$')
                continue;
            // The same bound for the digits: once the row passes the tallest sheet the remaining
            // digits are ignored.
            if (c < '0' || c > '9' || row > kMaxRows)
                break;
            row = row * 10 + (c - '0');
        }
        ss::src_address_t a;
        a.sheet = 0;
        a.row = ss::row_t(row - 1);
        a.column = ss::col_t(column - 1);
        return a;
    }
    ss::src_address_t resolve_address(std::string_view s) override { return address(s); }
    // "A1:C5" splits at the first colon; a lone address makes a one-cell range whose first and
    // last are equal.
    ss::src_range_t resolve_range(std::string_view s) override
    {
        const size_t colon = s.find(':');
        ss::src_range_t r;
        r.first = address(s.substr(0, colon));
        r.last = colon == std::string_view::npos ? r.first : address(s.substr(colon + 1));
        return r;
    }
};

// A number waits for the styles, which the workbook may hold after its sheets.
struct NumberCell
{
    int row;
    int column;
    double value;
    size_t xf;
};

class FirstSheet;

// Receives formula cells: only the cached result is used, and it reaches the sheet through the
// same text() and numeric() paths as a plain cell, at the position given first by set_position().
class FormulaSink : public ss::iface::import_formula
{
public:
    explicit FormulaSink(FirstSheet *sheet) : m_sheet(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_column = col;
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override;
    void set_result_empty() override {}
    void commit() override {}

private:
    FirstSheet *m_sheet;
    ss::row_t m_row = -1;
    ss::col_t m_column = -1;
};

// Collects the cells of the first worksheet straight into the grid (row r + 1,
// column c); the other sheets go to a sheet that keeps nothing.
class FirstSheet : public ss::iface::import_sheet
{
public:
    // `keep` is true only for the first sheet appended; any other sheet drops every cell and
    // format it is given.
    FirstSheet(const SharedStrings *strings, const LoadProgress &progress, bool keep)
        : m_strings(strings), m_progress(progress), m_keep(keep), m_formula(this)
    {
    }

    ss::iface::import_formula *get_formula() override { return &m_formula; }

    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { text(row, col, fromUtf8(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        text(row, col, m_strings->at(sindex));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { numeric(row, col, value); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override { text(row, col, CellText::boolean(value)); }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                       double second) override
    {
        text(row, col, CellText::date(year, month, day, hour, minute, second));
    }
    // Formats are remembered per cell, because a number's kind (date, time, plain) is only known
    // once the styles are read.
    void set_format(ss::row_t row, ss::col_t col, size_t xf) override
    {
        if (m_keep && inside(row, col))
            m_formats[key(row, col)] = xf;
    }
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    // Reports the largest possible sheet, the same bounds inside() applies, so the parser does not
    // reject cells on our account.
    ss::range_size_t get_sheet_size() const override
    {
        ss::range_size_t size;
        size.rows = kMaxRows;
        size.columns = kMaxColumns;
        return size;
    }

    // An empty value still grows the grid through touch(), so an empty cell at the edge keeps the
    // sheet's size, but no cell is set.
    void text(ss::row_t row, ss::col_t col, const QString &value)
    {
        if (!m_keep || !inside(row, col))
            return;
        touch(row, col);
        if (!value.isEmpty())
            grid.setCell(col, row + 1, value);
    }
    // The number is only queued here, with format index 0; finish() writes it into the grid later.
    void numeric(ss::row_t row, ss::col_t col, double value)
    {
        if (!m_keep || !inside(row, col))
            return;
        touch(row, col);
        m_numbers.push_back({int(row), int(col), value, 0});
    }

    // Turns the numbers into text once the formats are known.
    void finish(const ss::styles &styles, const QDate &origin)
    {
        // Maps each custom number format's identifier to the kind its format code describes.
        std::unordered_map<size_t, CellText::Kind> kindOfFormat;
        for (size_t i = 0; i < styles.get_number_format_count(); ++i) {
            const ss::number_format_t *nf = styles.get_number_format(i);
            if (nf)
                kindOfFormat[nf->identifier] = CellText::kindOfFormatCode(QString::fromUtf8(
                    nf->format_string.data(), qsizetype(nf->format_string.size())));
        }
        for (NumberCell &n : m_numbers) {
            CellText::Kind kind = CellText::Kind::Number;
            const auto xf = m_formats.find(key(n.row, n.column));
            if (xf != m_formats.end()) {
                const ss::cell_format_t *cf = styles.get_cell_format(xf->second);
                if (cf) {
                    const auto custom = kindOfFormat.find(cf->number_format);
                    // A format found among the workbook's own codes wins; any other identifier is
                    // read as a built-in format number. A cell with no recorded format, or an
                    // unknown cell format, stays a plain number.
                    kind = custom != kindOfFormat.end() ? custom->second
                                                        : CellText::kindOfBuiltinFormat(int(cf->number_format));
                }
            }
            grid.setCell(n.column, n.row + 1, CellText::serial(n.value, kind, origin));
        }
        m_numbers.clear();
    }

    // Starts with one row and no columns, the empty header row; touch() grows it as cells arrive.
    StagingTable grid{0, 1};

private:
    static bool inside(ss::row_t row, ss::col_t col) { return row >= 0 && col >= 0 && row < kMaxRows && col < kMaxColumns; }
    // Packs the row into the high 32 bits and the column into the low 32, so each in-range cell
    // gets its own key: row 1, column 2 gives 0x100000002.
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    void touch(ss::row_t row, ss::col_t col)
    {
        // Row r needs r + 2 grid rows because grid row 0 is the header and sheet row r goes to
        // grid row r + 1.
        if (row + 2 > grid.rowCount()) {
            grid.setRowCount(row + 2);
            // Reports only when the row moves to another block of 2000; the total is passed as 0
            // because the final size is not yet known.
            if (m_progress && row / kProgressEvery != m_lastReported) {
                m_lastReported = row / kProgressEvery;
                m_progress(row + 1, 0);
            }
        }
        if (col + 1 > grid.columnCount())
            grid.setColumnCount(col + 1);
    }

    const SharedStrings *m_strings;
    const LoadProgress &m_progress;
    bool m_keep;
    FormulaSink m_formula;
    std::vector<NumberCell> m_numbers;
    std::unordered_map<quint64, size_t> m_formats;
    int m_lastReported = 0;
};

void FormulaSink::set_result_string(std::string_view value)
{
    m_sheet->text(m_row, m_column, fromUtf8(value));
}

void FormulaSink::set_result_value(double value)
{
    m_sheet->numeric(m_row, m_column, value);
}

void FormulaSink::set_result_bool(bool value)
{
    m_sheet->text(m_row, m_column, CellText::boolean(value));
}

class Factory : public ss::iface::import_factory
{
public:
    explicit Factory(const LoadProgress &progress) : m_progress(progress) {}

    ss::iface::import_global_settings *get_global_settings() override { return &settings; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    ss::iface::import_styles *get_styles() override { return &m_importStyles; }
    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override { return &m_resolver; }
    // Only the first sheet appended keeps its cells; the name is stored alongside so
    // get_sheet(name) can find the sheet by the same position.
    ss::iface::import_sheet *append_sheet(ss::sheet_t index, std::string_view name) override
    {
        m_sheets.push_back(std::make_unique<FirstSheet>(&m_strings, m_progress, m_sheets.empty()));
        m_names.emplace_back(name);
        (void)index;
        return m_sheets.back().get();
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return m_sheets[i].get();
        return nullptr;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && size_t(index) < m_sheets.size() ? m_sheets[size_t(index)].get() : nullptr;
    }
    void finalize() override {}

    FirstSheet *first() { return m_sheets.empty() ? nullptr : m_sheets.front().get(); }
    const ss::styles &styles() const { return m_styles; }
    GlobalSettings settings;

private:
    const LoadProgress &m_progress;
    SharedStrings m_strings;
    orcus::string_pool m_pool;
    ss::styles m_styles;
    // Declared after m_styles and m_pool, which it is built on; members are constructed in
    // declaration order, so moving this line above them would pass it unconstructed objects.
    ss::import_styles m_importStyles{m_styles, m_pool};
    A1Resolver m_resolver;
    std::vector<std::unique_ptr<FirstSheet>> m_sheets;
    std::vector<std::string> m_names;
};

// Little-endian read that gives 0 instead of reading past the buffer, so a directory pointing
// outside the file fails the signature checks below.
quint32 le32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The library trusts the sizes a zip declares and allocates them before reading: a
// damaged or forged file could ask for gigabytes. Every entry is checked first
// against the file itself and a generous limit.
bool zipLooksSound(const QByteArray &b)
{
    constexpr quint32 kMaxEntry = 256u * 1024 * 1024;
    // The end record is searched backwards from the last place it can start, within a bounded
    // window from the end of the file.
    const qsizetype from = std::max<qsizetype>(0, b.size() - 65557);
    qsizetype end = -1;
    for (qsizetype i = b.size() - 22; i >= from; --i) {
        if (le32(b, i) == 0x06054b50) {
            end = i;
            break;
        }
    }
    if (end < 0)
        return false;
    // Entry count, directory size and directory offset, read from the end record at its fixed
    // offsets.
    const int entries = le16(b, end + 10);
    const qsizetype dirSize = le32(b, end + 12);
    qsizetype at = le32(b, end + 16);
    // The directory must fit before the end record; an empty archive is refused as well.
    if (entries == 0 || at + dirSize > end)
        return false;
    for (int e = 0; e < entries; ++e) {
        if (le32(b, at) != 0x02014b50)
            return false;
        const quint32 packed = le32(b, at + 20);
        const quint32 size = le32(b, at + 24);
        const qsizetype local = le32(b, at + 42);
        // Each entry must carry the directory signature, claim no more packed bytes than the whole
        // file, unpack to at most 256 MiB, and point at a real local header inside the file.
        if (packed > quint32(b.size()) || size > kMaxEntry || local + 30 > b.size() || le32(b, local) != 0x04034b50)
            return false;
        // When this flag bit is set the local header holds no sizes, so only the directory's sizes
        // can be checked.
        const bool sizesFollowData = le16(b, local + 6) & 0x8;
        if (!sizesFollowData && (le32(b, local + 18) > quint32(b.size()) || le32(b, local + 22) > kMaxEntry))
            return false;
        // Moves to the next directory entry: the fixed 46-byte part plus the three variable
        // lengths stored in it.
        at += 46 + le16(b, at + 28) + le16(b, at + 30) + le16(b, at + 32);
    }
    return true;
}

} // namespace

bool XlsxReader::isZip(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

StagingTable XlsxReader::readBytes(const QByteArray &bytes, const QString &name, const LoadProgress &progress)
{
    const QString damaged =
        QStringLiteral("Il file \"%1\" non si può leggere come foglio di calcolo: è danneggiato o incompleto.").arg(name);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Only zip data is checked here; anything else goes straight to format detection.
    if (isZip(bytes) && !zipLooksSound(bytes))
        throw ImportFileError(damaged);
    Factory factory(progress);
    try {
        const std::string_view stream(bytes.constData(), size_t(bytes.size()));
        // The format is taken from the content, not the file name; a zip that is neither xlsx nor
        // ods counts as damaged.
        switch (orcus::detect(data, size_t(bytes.size()))) {
        case orcus::format_t::xlsx: {
            orcus::orcus_xlsx filter(&factory);
            filter.read_stream(stream);
            break;
        }
        case orcus::format_t::ods: {
            orcus::orcus_ods filter(&factory);
            filter.read_stream(stream);
            break;
        }
        default:
            throw ImportFileError(isZip(bytes) ? damaged
                                               : QStringLiteral("Il file \"%1\" non è un foglio di calcolo Excel o OpenDocument.").arg(name));
        }
    } catch (const OrviaError &) {
        throw;
    } catch (const std::exception &) {
        throw ImportFileError(damaged);
    }
    // A workbook with no sheet at all never called append_sheet, so there is no first sheet to
    // return.
    FirstSheet *sheet = factory.first();
    if (!sheet)
        throw ImportFileError(QStringLiteral("Il file \"%1\" non contiene fogli di lavoro.").arg(name));
    sheet->finish(factory.styles(), factory.settings.origin);
    if (progress)
        progress(sheet->grid.dataRowCount(), sheet->grid.dataRowCount());
    // Moves the grid out of the sheet, which the factory still owns until this function returns.
    return std::move(sheet->grid);
}
