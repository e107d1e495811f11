#include "app/WindowPlacement.h"

#include <algorithm>

namespace
{

// The client length that fits room beside the frame, but never below minimum.
int Fitted(int wanted, int room, int minimum)
{
    return std::max(std::min(wanted, room), minimum);
}

// The frame's start within [low, high - length]; low when it cannot fit at all.
int Within(int wanted, int length, int low, int high)
{
    return std::max(low, std::min(wanted, high - length));
}

} // namespace

TWindowPlace PlaceOnScreen(QPoint position, QSize size, const QMargins &frame,
                           const QRect &available, QSize minimum)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    const QSize client(Fitted(size.width(), available.width() - frameWidth, minimum.width()),
                       Fitted(size.height(), available.height() - frameHeight, minimum.height()));
    const QPoint corner(Within(position.x(), client.width() + frameWidth, available.left(),
                               available.left() + available.width()),
                        Within(position.y(), client.height() + frameHeight, available.top(),
                               available.top() + available.height()));
    return {corner, client};
}
