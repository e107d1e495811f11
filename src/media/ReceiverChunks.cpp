#include "media/ReceiverChunks.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace
{

const TFourCC AuxiId("auxi");
const TFourCC RcvrId("rcvr");

// Little-endian fields read byte by byte through the array's checked accessor; callers
// have checked the size first.
quint32 LittleEndian(const QByteArray &d, int at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(d.at(at + i));
    return value;
}

quint16 U16(const QByteArray &d, int at)
{
    return quint16(LittleEndian(d, at, 2));
}

quint32 U32(const QByteArray &d, int at)
{
    return LittleEndian(d, at, 4);
}

// A Windows SYSTEMTIME (year, month, day of week, day, hour, minute, second, millisecond,
// 16 bits each) as ISO 8601 text; the text of the raw fields when it is no valid time.
QString SystemTime(const QByteArray &d, int at)
{
    const QDate date(U16(d, at), U16(d, at + 2), U16(d, at + 6));
    const QTime time(U16(d, at + 8), U16(d, at + 10), U16(d, at + 12), U16(d, at + 14));
    if (date.isValid() && time.isValid())
        return QDateTime(date, time).toString(Qt::ISODateWithMs);
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7 (not a valid time)")
        .arg(U16(d, at))
        .arg(U16(d, at + 2))
        .arg(U16(d, at + 6))
        .arg(U16(d, at + 8))
        .arg(U16(d, at + 10))
        .arg(U16(d, at + 12))
        .arg(U16(d, at + 14));
}

} // namespace

bool IsReceiverChunk(const TFourCC &id)
{
    return id == AuxiId || id == RcvrId;
}

std::optional<TReceiverChunk> DecodeReceiverChunk(const TFourCC &id, const QByteArray &data)
{
    TReceiverChunk chunk{id, {}};
    auto &v = chunk.Values;
    if (id == AuxiId) {
        // SYSTEMTIME start, SYSTEMTIME stop, then 32-bit centre, A/D and IF frequency and
        // bandwidth (the rest is not tuning). Some recorders write a shorter chunk: the
        // fields it holds whole are read.
        static const struct {
            const char *Name;
            int At;
            bool Time;
        } fields[] = {{"startTime", 0, true},         {"stopTime", 16, true},
                      {"centerFrequency", 32, false}, {"adFrequency", 36, false},
                      {"ifFrequency", 40, false},     {"bandwidth", 44, false}};
        for (const auto &field : fields) {
            if (data.size() < field.At + (field.Time ? 16 : 4))
                break;
            v.emplace_back(QLatin1String(field.Name), field.Time
                                                          ? QVariant(SystemTime(data, field.At))
                                                          : QVariant(qint64(U32(data, field.At))));
        }
        if (v.empty())
            return std::nullopt;
        return chunk;
    }
    if (id == RcvrId) {
        // 32-bit centre frequency, sample-rate setting, and start time in seconds since
        // 1970 (UTC).
        if (data.size() < 12)
            return std::nullopt;
        v.emplace_back(QStringLiteral("centerFrequency"),
                       qint64(qint32(U32(data, 0)))); // a signed long in the recorder
        v.emplace_back(QStringLiteral("sampleRateSetting"), qint64(qint32(U32(data, 4))));
        v.emplace_back(
            QStringLiteral("startTime"),
            QDateTime::fromSecsSinceEpoch(qint64(U32(data, 8)), Qt::UTC).toString(Qt::ISODate));
        return chunk;
    }
    return std::nullopt;
}
