#include "sheet/TBlockDiagram.h"

#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

#include <cstddef>
#include <stdexcept>

namespace orvane_resources
{
extern const unsigned char BlockDiagramData[];
extern const std::size_t BlockDiagramSize;
} // namespace orvane_resources

void TBlockDiagram::Paint(QPainter &painter, const QRectF &target)
{
    const QByteArray svg =
        QByteArray::fromRawData(reinterpret_cast<const char *>(orvane_resources::BlockDiagramData),
                                static_cast<qsizetype>(orvane_resources::BlockDiagramSize));
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("The block diagram picture cannot be read");
    // The drawing's text takes what it does not set itself (its weight) from the painter's
    // font: the plain font, whatever the painter drew before.
    painter.save();
    painter.setFont(QFont());
    renderer.render(&painter, target);
    painter.restore();
}

QImage TBlockDiagram::Picture()
{
    QImage picture(Width, Height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    Paint(painter, QRectF(0, 0, Width, Height));
    return picture;
}
