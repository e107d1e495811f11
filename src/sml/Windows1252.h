// The Windows-1252 code page, in which files tagged on Windows store text that declares no
// encoding. The five bytes the code page leaves undefined map to the C1 control of the
// same value, as Windows does.
#pragma once

#include <QByteArray>
#include <QString>

// The text of bytes read as Windows-1252. Never fails: every byte is a character.
QString DecodeWindows1252(const QByteArray &bytes);
