// Pictures made by the tests: a small JPEG as a camera or a paint program writes it.
#pragma once

#include <QByteArray>

namespace testsupport
{

// A small picture with a colour gradient (so that a wrong byte shows in its pixels), as
// JPEG bytes: start marker, JFIF header, tables, one scan, end marker.
QByteArray Picture(int width = 40, int height = 30);

} // namespace testsupport
