/*
 * Writes prepared pages to PDF through a QPdfWriter over a QSaveFile, so the target file is
 * replaced only when the commit succeeds. begin opens the file and the writer. addPage sets each
 * page's size and paints it with the shared page painter. finish commits, while abandon cancels.
 * The painter is started on the first page, after its layout is set, and begin must precede
 * addPage and finish.
 */
#include "reports/PdfExporter.h"

#include "reports/PagePainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

PdfExporter::PdfExporter() = default;

PdfExporter::~PdfExporter()
{
    // finish and abandon both reset m_file, so it is still set only when writing did not complete.
    if (m_file)
        abandon();
}

void PdfExporter::setPageFor(const PreparedPage &page)
{
    // A page wider than tall is given as a portrait size plus landscape orientation, so 297 x 210
    // mm becomes 210 x 297 landscape; zero margins put the origin at the sheet corner, as the page
    // painter expects.
    QSizeF mm = page.sizeMm;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    if (mm.width() > mm.height()) {
        mm = mm.transposed();
        orientation = QPageLayout::Landscape;
    }
    m_writer->setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), orientation, QMarginsF(0, 0, 0, 0)));
}

void PdfExporter::begin(const QString &path, const QString &title)
{
    m_path = path;
    m_firstPage = true;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        // The file is dropped before reporting the failure, so no half-open file is left behind.
        m_file.reset();
        failWriting(path);
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setResolution(kResolution);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Orvia Nova"));
    m_writer->setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
}

void PdfExporter::addPage(const PreparedPage &page)
{
    if (m_firstPage) {
        // The first page's layout must be set before the painter begins, since beginning starts
        // the first page; later pages set the layout before newPage so the new page uses it.
        setPageFor(page);
        if (!m_painter.begin(m_writer.get()))
            failWriting(m_path);
        m_firstPage = false;
    } else {
        setPageFor(page);
        m_writer->newPage();
    }
    // 1200 / 96 gives 12.5 device units per page pixel.
    PagePainter::paint(m_painter, page, double(kResolution) / 96.0);
}

void PdfExporter::finish()
{
    if (m_firstPage) {
        // A report without pages is still a valid (blank) document.
        if (!m_painter.begin(m_writer.get()))
            failWriting(m_path);
    }
    m_painter.end();
    // The writer is destroyed before the commit, so nothing writes to the file after it is
    // committed.
    m_writer.reset();
    const bool ok = m_file->commit();
    m_file.reset();
    if (!ok)
        failWriting(m_path);
}

void PdfExporter::abandon()
{
    // abandon may run at any stage, so each step checks what exists.
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
