// The block diagram as the "Prototype Block Diagram" page shows it: unscaled from its
// top-left corner and clipped to the box, drawn at the screen's device pixel ratio so it is
// sharp at every scale.
#pragma once

#include <QPixmap>
#include <QWidget>

class TBlockDiagramView : public QWidget
{
    Q_OBJECT

public:
    explicit TBlockDiagramView(QWidget *parent = nullptr);

    // The box, 758 by 513 pixels; its drawing's right edge lies 748 pixels in.
    static constexpr QSize BoxSize{758, 513};
    static constexpr int DrawingWidth = 748;
    QSize sizeHint() const override;

    // The drawing for the current device pixel ratio, made when first needed.
    const QPixmap &Picture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FPicture;
};
