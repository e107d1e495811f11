/*
 * Shrinks a window about to be shown so that it and its owner's window-manager frame fit the owner
 * screen's available area. FitToScreen polishes the window and activates its layout so the size
 * hint is current, and takes the frame from FrameOf. It resizes only when the wanted size exceeds
 * that room in either direction.
 */
#include "app/ScreenFit.h"

#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace
{

// The window manager's frame around the owner's client area; before it is known, room for
// a title bar and thin borders.
QMargins FrameOf(const QWidget &owner)
{
    const QRect client = owner.geometry();
    const QRect frame = owner.frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (owner.isVisible() && !margins.isNull())
        return margins;
    const int border = owner.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {border, owner.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

} // namespace

void FitToScreen(QWidget &window)
{
    const QWidget &owner = window.parentWidget() ? *window.parentWidget()->window() : window;
    const QScreen *screen = owner.screen();
    if (!screen)
        return;
    window.ensurePolished();
    if (QLayout *layout = window.layout())
        layout->activate();
    const QMargins frame = FrameOf(owner);
    const QSize room = screen->availableGeometry().size() -
                       QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // WA_Resized marks an explicitly set size, as TManualWindow sets before calling this; without
    // one, the layout's hint is what the show would use.
    const QSize wanted = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    const QSize fitted = wanted.boundedTo(room);
    if (fitted == wanted)
        return;
    // The minimum is lowered first; otherwise a minimum larger than fitted would hold resize above
    // the room.
    window.setMinimumSize(window.minimumSize().boundedTo(fitted));
    window.resize(fitted);
}
