#pragma once

#include "reports/ReportExporter.h"

#include <QPainter>

#include <memory>

class QPdfWriter;
class QSaveFile;

// PDF through the same page painter as the preview and the printer: text stays text
// (searchable, fonts embedded), pictures are compressed by the PDF writer.
class PdfExporter : public ReportExporter
{
public:
    PdfExporter();
    ~PdfExporter() override;

    static constexpr int kResolution = 1200;

protected:
    void begin(const QString &path, const QString &title) override;
    void addPage(const PreparedPage &page) override;
    void finish() override;
    void abandon() override;

private:
    void setPageFor(const PreparedPage &page);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    bool m_firstPage = true;
};
