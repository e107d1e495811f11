/*
 * Implements the position-based reads and writes of TByteStream over its QByteArray.
 */
#include "media/TByteStream.h"

#include <algorithm>

void TByteStream::SetPosition(qint64 position)
{
    if (position < 0)
        throw std::out_of_range("negative stream position");
    FPosition = position;
}

bool TByteStream::ReadByte(quint8 &value)
{
    // A position at or past the end, reachable through SetPosition, reads nothing and leaves the
    // position where it is.
    if (FPosition >= FBytes.size())
        return false;
    value = static_cast<quint8>(FBytes[FPosition++]);
    return true;
}

QByteArray TByteStream::ReadExact(qint64 count)
{
    // The position is checked first so that size minus position is never negative in the next
    // test.
    if (count < 0 || FPosition > FBytes.size() || count > FBytes.size() - FPosition)
        throw EStreamError();
    QByteArray out = FBytes.mid(FPosition, count);
    FPosition += count;
    return out;
}

void TByteStream::Write(const QByteArray &bytes)
{
    const qint64 end = FPosition + bytes.size();
    // For example, size 10, position 12 and 3 bytes give size 15, with bytes 10–11 zero.
    if (end > FBytes.size())
        FBytes.resize(end, '\0');
    std::copy(bytes.cbegin(), bytes.cend(), FBytes.begin() + FPosition);
    FPosition = end;
}
