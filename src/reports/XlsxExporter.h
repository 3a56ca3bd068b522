#pragma once

#include "reports/ReportExporter.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

struct lxw_format;
struct lxw_workbook;

// One worksheet laid out like the pages: its columns come from the left and right
// edges of the objects, its rows from their tops and bottoms, pages one below the
// other. A memo that shows a single number or date becomes a number or date cell.
class XlsxExporter : public ReportExporter
{
public:
    XlsxExporter();
    ~XlsxExporter() override;

    // The spreadsheet number format that matches a memo's display format.
    static QString numberFormat(const TemplateObject::DisplayFormat &format, bool isDate);

protected:
    void begin(const QString &path, const QString &title) override;
    void addPage(const PreparedPage &page) override;
    void finish() override;
    void abandon() override;

private:
    struct Entry
    {
        PreparedItem item;
        double top = 0; // in the stacked pages
    };

    lxw_format *formatFor(const ItemStyle &style, const QString &numFormat);

    QString m_path;
    QString m_title;
    double m_offset = 0;
    std::vector<Entry> m_entries;
    lxw_workbook *m_workbook = nullptr;
    QHash<QString, lxw_format *> m_formats;
    std::vector<QByteArray> m_images;
};
