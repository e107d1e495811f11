#include "app/GroupColour.h"

#include <QPalette>
#include <QWidget>

QColor ScrollBarColour()
{
    return QColor(200, 200, 200);
}

QColor ActiveCaptionGradientColour()
{
    return QColor(185, 209, 234);
}

void SetGroupColour(QWidget &group, const QColor &colour)
{
    QPalette palette = group.palette();
    palette.setColor(QPalette::Window, colour);
    // The captions and labels on it keep to the background, not to the desktop's theme: a
    // dark theme's light text would vanish on the light group colours.
    const bool light = colour.lightnessF() >= 0.5;
    const QColor text = light ? QColor(Qt::black) : QColor(Qt::white);
    palette.setColor(QPalette::Active, QPalette::WindowText, text);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     light ? QColor(80, 80, 80) : QColor(175, 175, 175));
    group.setPalette(palette);
    group.setAutoFillBackground(true);
}

QColor GroupColour(const QWidget &group)
{
    return group.palette().color(QPalette::Window);
}
