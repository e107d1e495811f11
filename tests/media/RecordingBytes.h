// The chunks a recording says what it is with, built byte by byte: "fmt " and the
// recorders' "auxi" and "rcvr".
#pragma once

#include "support/RiffBytes.h"

#include <QByteArray>

namespace recordingbytes
{

using riffbytes::LE;

// A "fmt " chunk's bytes: the 16-byte PCM format, or the 40-byte extensible one (tag
// 0xFFFE) with valid bits; size cuts it short.
inline QByteArray Fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int size = 16,
                      quint16 valid = 0)
{
    const quint32 block = channels * ((bits + 7) / 8);
    QByteArray f = LE(tag, 2) + LE(channels, 2) + LE(rate, 4) + LE(quint64(rate) * block, 4) +
                   LE(block, 2) + LE(bits, 2) + LE(22, 2) + LE(valid, 2) + LE(3, 4) +
                   QByteArray::fromHex("0100000000001000800000aa00389b71");
    return f.left(size);
}

// A SYSTEMTIME: year, month, day of week, day, hour, minute, second, millisecond.
inline QByteArray SystemTime(int year, int month, int day, int hour, int minute, int second)
{
    return LE(year, 2) + LE(month, 2) + LE(0, 2) + LE(day, 2) + LE(hour, 2) + LE(minute, 2) +
           LE(second, 2) + LE(0, 2);
}

// An "auxi" chunk's bytes: start and stop time, centre, A/D and IF frequency, bandwidth,
// then the rest a recorder writes.
inline QByteArray Auxi(quint32 centre, quint32 bandwidth,
                       const QByteArray &start = SystemTime(2026, 12, 13, 4, 5, 6))
{
    return start + SystemTime(2026, 12, 13, 4, 9, 6) + LE(centre, 4) + LE(2400000, 4) + LE(0, 4) +
           LE(bandwidth, 4) + QByteArray(112, '\0');
}

// A "rcvr" chunk's bytes: signed centre frequency, sample-rate setting, start time in
// seconds since 1970.
inline QByteArray Rcvr(qint32 centre, quint32 start = 1765598706)
{
    return LE(quint32(centre), 4) + LE(2, 4) + LE(start, 4) + QByteArray(24, '\0');
}

} // namespace recordingbytes
