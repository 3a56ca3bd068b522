#pragma once

#include "reports/ReportExporter.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <vector>

class QXmlStreamWriter;

// A word-processing document with one table per printed band: the band's objects
// become cells on a grid of their edges, pictures go in as PNG, pages are separated
// by page breaks.
class DocxExporter : public ReportExporter
{
public:
    DocxExporter();
    ~DocxExporter() override;

protected:
    void begin(const QString &path, const QString &title) override;
    void addPage(const PreparedPage &page) override;
    void finish() override;
    void abandon() override;

private:
    void writeBand(QXmlStreamWriter &w, const PreparedBand &band, double pageLeftPx);
    void writeCellContent(QXmlStreamWriter &w, const PreparedItem &item);
    void writePicture(QXmlStreamWriter &w, const PreparedItem &item);

    QString m_path;
    QString m_title;
    QByteArray m_body;
    std::vector<QByteArray> m_images;
    int m_pages = 0;
    QSizeF m_pageSizeMm;
    QMarginsF m_marginsMm;
};
