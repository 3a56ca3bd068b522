/*
 * Feeds a list view the pages of a report as numbered thumbnails. The model holds a pointer to a
 * page vector owned elsewhere, plus the number of rows it has announced. setPages() resets
 * everything. pagesAdded() announces only the rows appended since. data() draws a thumbnail the
 * first time it is asked for one and keeps it in a cache of at most 300 pictures.
 */
#include "ui/reports/PageThumbnailModel.h"

#include "reports/PagePainter.h"

#include <QPainter>

// The cache cost limit of 300, with each insert costing 1, keeps at most 300 pictures and drops
// the least recently used.
PageThumbnailModel::PageThumbnailModel(QObject *parent) : QAbstractListModel(parent), m_pictures(300)
{
}

void PageThumbnailModel::setPages(const std::vector<PreparedPage> *pages)
{
    beginResetModel();
    m_pages = pages;
    m_rows = pages ? int(pages->size()) : 0;
    // Pictures of the previous pages would show under the same row numbers, so they are dropped.
    m_pictures.clear();
    endResetModel();
}

void PageThumbnailModel::pagesAdded()
{
    const int rows = m_pages ? int(m_pages->size()) : 0;
    // Rows only ever grow here. A shorter vector needs setPages() again to reset the model.
    if (rows <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

int PageThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PageThumbnailModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_rows may exist in the vector but are not announced yet, so views see nothing for
    // them.
    if (!index.isValid() || index.row() >= m_rows || !m_pages)
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(row + 1);
    case Qt::ToolTipRole:
        return QStringLiteral("Pagina %1").arg(row + 1);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignHCenter | Qt::AlignBottom);
    case Qt::DecorationRole: {
        if (QPixmap *cached = m_pictures.object(row))
            return *cached;
        const PreparedPage &page = m_pages->at(size_t(row));
        const QSizeF size = page.sizePx();
        // Scales the page's shorter side to kWidth. A 794 × 1123 page gets scale ≈ 0.1385 and a
        // 110 × 155 picture.
        const double scale = kWidth / std::min(size.width(), size.height());
        // The 1-pixel minimum keeps a degenerate page from making a null pixmap.
        QPixmap picture(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            PagePainter::paint(painter, page, scale);
            painter.setPen(QColor(0x70, 0x70, 0x70));
            painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        }
        // The cache takes ownership of the heap copy. The copy returned to the view is separate,
        // so eviction cannot affect it.
        m_pictures.insert(row, new QPixmap(picture));
        return picture;
    }
    default:
        return QVariant();
    }
}
