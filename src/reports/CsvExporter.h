#pragma once

#include "reports/ReportExporter.h"

#include <memory>

class QSaveFile;

// One line per printed data band, its texts from left to right, ";" between them,
// in Windows-1252 as the offices' spreadsheets expect. A field is quoted only when it
// holds a ";" or a quote; line breaks inside a field become blanks.
class CsvExporter : public ReportExporter
{
public:
    CsvExporter();
    ~CsvExporter() override;

    static QString line(const PreparedBand &band);

protected:
    void begin(const QString &path, const QString &title) override;
    void addPage(const PreparedPage &page) override;
    void finish() override;
    void abandon() override;

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};
