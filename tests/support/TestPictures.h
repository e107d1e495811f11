// Pictures made by the tests: a small JPEG as a camera or a paint program writes it, and
// the trailers other programs append to pictures.
#pragma once

#include <QByteArray>

#include <utility>
#include <vector>

namespace testsupport
{

// A small picture with a colour gradient (so that a wrong byte shows in its pixels), as
// JPEG bytes: start marker, JFIF header, tables, one scan, end marker.
QByteArray Picture(int width = 40, int height = 30);

// An AFCP trailer that starts at file offset at and holds the parts (id, bytes), located
// by its directory with absolute file offsets; big-endian ("AXS!") or little ("AXS*").
QByteArray AfcpTrailer(qint64 at, bool little,
                       const std::vector<std::pair<QByteArray, QByteArray>> &parts);

} // namespace testsupport
