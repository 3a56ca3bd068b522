#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The embedded picture of a picture object (Picture.PropData): hex text of a small
// stream that names the picture class and then holds the picture file itself.
class PictureData
{
public:
    // A null image when the text holds no picture this program can read.
    static QImage decode(const QString &hex);
    // The stream for a PNG of `image`, as a template stores it.
    static QString encodePng(const QImage &image);
};
