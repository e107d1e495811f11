// The block diagram of the station: a fixed drawing compiled into the program
// (resources/BlockDiagram.svg), shown on the "Prototype Block Diagram" page and printed on
// the station data sheet. Both paint it through Paint, so they show the one drawing.
#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

class TBlockDiagram
{
public:
    static constexpr int Width = 1152;
    static constexpr int Height = 648;

    // Paints the whole drawing into target, scaled to it (vector shapes and text, so a
    // printer or PDF gets it sharp at any size). Throws std::runtime_error when the
    // compiled-in drawing cannot be read.
    static void Paint(QPainter &painter, const QRectF &target);

    // The picture, 1152 by 648 pixels in 24-bit colour on white; throws as Paint.
    static QImage Picture();
};
