#include "app/TBlockDiagramView.h"

#include "sheet/TBlockDiagram.h"

#include <QPainter>

TBlockDiagramView::TBlockDiagramView(QWidget *parent) : QWidget(parent)
{
    // The box gives way only down to the drawing's right edge: where the page is smaller
    // still (a small screen, a large scale) the page scrolls to the rest of it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumSize(DrawingWidth, BoxSize.height());
    setMaximumSize(BoxSize);
}

QSize TBlockDiagramView::sizeHint() const
{
    return BoxSize;
}

const QPixmap &TBlockDiagramView::Picture()
{
    // Drawn from its vector shapes at the pixels the screen has, not enlarged from a
    // picture of logical pixels.
    const qreal ratio = devicePixelRatioF();
    if (FPicture.isNull() || FPicture.devicePixelRatio() != ratio) {
        const QSize logical(TBlockDiagram::Width, TBlockDiagram::Height);
        QPixmap picture((QSizeF(logical) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        TBlockDiagram::Paint(painter, QRectF(QPointF(0, 0), QSizeF(logical)));
        painter.end();
        FPicture = picture;
    }
    return FPicture;
}

void TBlockDiagramView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture());
}
