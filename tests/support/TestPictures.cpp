/*
 * Builds picture bytes for the tests in memory: a gradient JPEG encoded by Qt's image writer, and
 * an AFCP trailer whose directory points at absolute offsets in the file it will be appended to.
 */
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
    // Saving goes to the in-memory buffer; it fails when Qt has no JPEG writer, so the test stops
    // instead of getting empty bytes.
    if (!image.save(&buffer, "JPG"))
        throw std::runtime_error("the test picture cannot be written as JPEG");
    return bytes;
}

QByteArray AfcpTrailer(qint64 at, bool little,
                       const std::vector<std::pair<QByteArray, QByteArray>> &parts)
{
    const auto number = [little](quint32 value, int width) {
        QByteArray out;
        for (int i = 0; i < width; ++i)
            out += char((value >> (8 * (little ? i : width - 1 - i))) & 0xFF);
        return out;
    };
    const QByteArray mark = little ? "AXS*" : "AXS!";
    QByteArray directory, data;
    // The header (mark, version, count, reserved) takes 12 bytes and each directory entry 12 more,
    // assuming 4-byte ids, so data starts after them: at 1000 with two parts, the first part's
    // bytes begin at 1036.
    qint64 next = at + 12 + 12 * qint64(parts.size());
    for (const auto &[id, bytes] : parts) {
        directory += id + number(quint32(bytes.size()), 4) + number(quint32(next), 4);
        data += bytes;
        next += bytes.size();
    }
    // The footer repeats the mark and points back to the trailer's start at offset at.
    return mark + number(1, 2) + number(quint32(parts.size()), 2) + number(0, 4) + directory +
           data + mark + number(quint32(at), 4) + number(0, 4);
}

} // namespace testsupport
