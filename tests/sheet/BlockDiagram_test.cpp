// The block diagram: the fixed picture of the "Prototype Block Diagram" page, and the same
// drawing painted into any rectangle of any painter (the station sheet's).
#include "sheet/TBlockDiagram.h"

#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// Pixels on a grid that are not white.
int Drawn(const QImage &picture)
{
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
    return drawn;
}

} // namespace

TEST(BlockDiagram, IsAFullColourPictureOfTheFixedSize)
{
    const QImage picture = TBlockDiagram::Picture();
    EXPECT_EQ(picture.size(), QSize(1152, 648));
    EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    EXPECT_GT(Drawn(picture), 1000) << "the drawing came out blank";
}

TEST(BlockDiagram, PaintsTheSamePictureWhateverThePainterDrewBefore)
{
    // A painter left with a bold font (as the sheet's heading leaves it) paints the same
    // drawing as a fresh one: the drawing's plain text stays plain.
    QImage picture(TBlockDiagram::Width, TBlockDiagram::Height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    TBlockDiagram::Paint(painter, QRectF(0, 0, picture.width(), picture.height()));
    EXPECT_EQ(painter.font(), bold) << "the painter's state comes back as it was";
    painter.end();
    EXPECT_EQ(picture, TBlockDiagram::Picture());
}
