#include "TestPictures.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <stdexcept>

namespace testsupport
{

QByteArray Picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 6) % 256, (y * 8) % 256, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG"))
        throw std::runtime_error("the test picture cannot be written as JPEG");
    return bytes;
}

} // namespace testsupport
