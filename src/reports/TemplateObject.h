#pragma once

#include "reports/TemplateFont.h"
#include "reports/TemplateFrame.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class TemplateNode;

// One object of a band, read from its element: a memo (plain or system), a line,
// a shape or a picture. Coordinates are pixels at 96 dpi relative to the band.
class TemplateObject
{
public:
    enum class Kind { Memo, Line, Shape, Picture };
    enum class HAlign { Left, Right, Center, Block };
    enum class VAlign { Top, Bottom, Center };
    enum class Stretch { None, ActualHeight, MaxHeight };
    enum class FormatKind { Text, Numeric, DateTime, Boolean };
    enum class Shape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

    struct DisplayFormat
    {
        FormatKind kind = FormatKind::Text;
        QString format;
        QString decimalSeparator; // empty: the office's own (',')
        QString thousandSeparator;
    };

    struct Highlight
    {
        QString condition;
        QColor fill;       // invalid: unchanged
        QColor fontColor;  // invalid: unchanged
        int fontStyle = -1; // -1: unchanged
    };

    Kind kind = Kind::Memo;
    QString tag;
    QString name;
    QRectF rect;
    bool visible = true;

    // Memo.
    QString text;
    bool allowExpressions = true;
    QString openDelimiter = QStringLiteral("[");
    QString closeDelimiter = QStringLiteral("]");
    TemplateFont font;
    TemplateFrame frame;
    QColor fill; // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool autoWidth = false;
    bool clipped = true;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    int rotation = 0;
    Stretch stretch = Stretch::None;
    DisplayFormat displayFormat;
    bool hideZeros = false;
    QVector<Highlight> highlights;

    // Line.
    bool diagonal = false;

    // Shape.
    Shape shape = Shape::Rectangle;
    double curve = 0;

    // Picture.
    QImage picture;
    QString fileLink;
    bool center = false;
    bool keepAspectRatio = true;
    bool stretched = true;

    // Shared by memo and picture: a field given by name rather than in the text.
    QString dataSetName;
    QString dataField;

    static bool isObjectTag(const QString &tag);
    // False (with a warning) when the element is no object this program draws.
    static bool read(const TemplateNode &node, const TemplateFont &parentFont, TemplateObject &out,
                     QStringList &warnings);
};
