#pragma once

#include "reports/PreparedPage.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPixmap>

#include <vector>

// The pages of a report as small pictures, one row per page laid out so far. Pictures are
// drawn when a view first asks for them and only the last few hundred are kept.
class PageThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PageThumbnailModel(QObject *parent = nullptr);

    // The model reads the pages when asked; pagesAdded() after more came, reset() after
    // they were replaced.
    void setPages(const std::vector<PreparedPage> *pages);
    void pagesAdded();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static constexpr int kWidth = 110; // pixels, the picture of a portrait page

private:
    const std::vector<PreparedPage> *m_pages = nullptr;
    int m_rows = 0;
    mutable QCache<int, QPixmap> m_pictures;
};
