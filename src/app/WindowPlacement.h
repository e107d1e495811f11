// Where the main window goes on the screen it opens on: wholly on that screen's free area,
// frame included, at the position asked for when it fits there, moved in as little as it
// must, and shrunk (down to its minimum) when it is larger than the area.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

struct TWindowPlace {
    QPoint Position; // the frame's top-left corner, as QWidget::move takes it
    QSize Size;      // the client area, as QWidget::resize takes it
};

// position: the frame's top-left corner asked for; size: the client area asked for;
// frame: the window manager's frame around the client area; available: the screen's free
// area; minimum: the client area the window cannot go below.
TWindowPlace PlaceOnScreen(QPoint position, QSize size, const QMargins &frame,
                           const QRect &available, QSize minimum);
