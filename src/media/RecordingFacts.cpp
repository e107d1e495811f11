/*
 * Gathers a recording's facts from its "fmt " chunk bytes and its "auxi" and "rcvr" receiver
 * chunks, adding a note for each value left absent or not taken. AddFormatFacts reads
 * little-endian fields at fixed offsets, each only when the chunk is long enough for it.
 * AddTuningFacts decodes the first decodable chunk of each id, takes the tuning from "auxi" before
 * "rcvr", and fills gaps in the centre frequency and start time from "rcvr". RecordingFactsOf runs
 * both on the bytes it is given. ReadRecordingFacts first collects those bytes from a loaded
 * container, refusing chunks of implausible size, and ReadRecordingFactsOfFile loads the file and
 * wraps any failure in EMediaError.
 */
#include "media/RecordingFacts.h"

#include "media/EMediaError.h"
#include "media/ReceiverChunks.h"

#include "Riff/TRiffRW.h"

#include <QDateTime>

namespace
{

const TFourCC FormatId("fmt ");
const TFourCC AuxiId("auxi");
// The format tag SampleBits checks before it reads valid bits at offset 18.
constexpr quint16 ExtensibleTag = 0xFFFE;
// The largest "fmt " chunk: the extended format with as many extra bytes as its 16-bit
// count can say. Recorder chunks are small.
constexpr qint64 MostFormat = 18 + 0xFFFF;
// A receiver chunk larger than this many bytes is noted and never read.
constexpr qint64 MostTuning = 4096;

QString Quoted(const TFourCC &id)
{
    return QStringLiteral("\"%1\"").arg(id.Display());
}

// A little-endian field read byte by byte; the caller has checked the size.
qint64 Field(const QByteArray &d, int at, int bytes)
{
    // Bytes are folded from the highest down, so 0x44 0xAC gives 0xAC44 = 44100. With at most 4
    // bytes in a quint32 the result is never negative.
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(d.at(at + i));
    return qint64(value);
}

// Takes a value above zero; a zero (or less) is noted as what the chunk gives instead.
void TakePositive(std::optional<qint64> &into, qint64 value, QStringList &notes,
                  const QString &zeroNote)
{
    // The absent field stays absent and the note receives the value, for example "\"fmt \" gives 0
    // channels".
    if (value > 0)
        into = value;
    else
        notes << zeroNote.arg(value);
}

// The bits of a sample: an extensible format's valid bits when it declares some that fit
// the container, else the container's.
qint64 SampleBits(const QByteArray &format, TRecordingFacts &facts)
{
    // The container's bits sit at offset 14 and the format tag at offset 0.
    const qint64 container = Field(format, 14, 2);
    // Valid bits need bytes 18–19, hence the 20-byte minimum for the extensible case.
    if (Field(format, 0, 2) != ExtensibleTag || format.size() < 20)
        return container;
    const qint64 valid = Field(format, 18, 2);
    if (valid > container)
        facts.Notes << QStringLiteral("\"fmt \" declares %1 valid bits in %2-bit samples; %2 taken")
                           .arg(valid)
                           .arg(container);
    // 24 valid bits in 32-bit samples give 24. 40 give 32, with the note above. 0 give 32
    // silently.
    return valid > 0 && valid <= container ? valid : container;
}

void AddFormatFacts(TRecordingFacts &facts, const std::optional<QByteArray> &format)
{
    if (!format) {
        facts.Notes << QStringLiteral("no \"fmt \" chunk: no sample rate, bits per sample or "
                                      "channels");
        return;
    }
    const QByteArray &f = *format;
    QStringList missing;
    // Each field is read only when the chunk covers it: channels need bytes 2–3, the rate bytes
    // 4–7, and the bits bytes 14–15.
    if (f.size() >= 4)
        TakePositive(facts.Channels, Field(f, 2, 2), facts.Notes,
                     QStringLiteral("\"fmt \" gives %1 channels"));
    else
        missing << QStringLiteral("the channels");
    if (f.size() >= 8)
        TakePositive(facts.SampleRate, Field(f, 4, 4), facts.Notes,
                     QStringLiteral("\"fmt \" gives a sample rate of %1 Hz"));
    else
        missing << QStringLiteral("the sample rate");
    if (f.size() >= 16)
        TakePositive(facts.BitsPerSample, SampleBits(f, facts), facts.Notes,
                     QStringLiteral("\"fmt \" gives %1 bits per sample"));
    else
        missing << QStringLiteral("the bits per sample");
    // For example, a 6-byte chunk keeps its channels and notes "6 bytes long, too short for the
    // sample rate, the bits per sample".
    if (!missing.isEmpty())
        facts.Notes << QStringLiteral("\"fmt \" is %1 bytes long, too short for %2")
                           .arg(f.size())
                           .arg(missing.join(QStringLiteral(", ")));
    // Such a count is still stored; RecordingComparison then leaves Stereo uncompared.
    if (facts.Channels && *facts.Channels > 2)
        facts.Notes << QStringLiteral("%1 channels: a station document's Stereo tells one "
                                      "channel from two, so it is not compared")
                           .arg(*facts.Channels);
}

QVariant ValueOf(const TReceiverChunk &chunk, const QString &name)
{
    // The first entry with the name wins; no entry gives an invalid QVariant.
    for (const auto &[key, value] : chunk.Values)
        if (key == name)
            return value;
    return {};
}

// A start time the chunk really gives: a valid time after the start of 1970 (recorders
// that do not know write zeros).
bool IsStartTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    // Text that does not parse, including empty text, is refused, as is a time of exactly the
    // epoch.
    return time.isValid() && time.toSecsSinceEpoch() != 0;
}

void TakeTuning(TRecordingFacts &facts, const TReceiverChunk &chunk)
{
    const QString from = Quoted(chunk.Id);
    // The chunk id is recorded even when none of its values are taken.
    facts.TuningChunk = chunk.Id.Display();
    const QVariant centre = ValueOf(chunk, QStringLiteral("centerFrequency"));
    // A missing key gets a "gives no" note. A present value of zero or less gets TakePositive's
    // note.
    if (centre.isValid())
        TakePositive(facts.CenterFrequency, centre.toLongLong(), facts.Notes,
                     from + QStringLiteral(" gives a centre frequency of %1 Hz"));
    else
        facts.Notes << from + QStringLiteral(" gives no centre frequency");
    const QVariant bandwidth = ValueOf(chunk, QStringLiteral("bandwidth"));
    if (bandwidth.isValid())
        TakePositive(facts.Bandwidth, bandwidth.toLongLong(), facts.Notes,
                     from + QStringLiteral(" gives a bandwidth of %1 Hz"));
    else
        facts.Notes << from + QStringLiteral(" gives no bandwidth");
    // A missing key converts to empty text, which IsStartTime refuses.
    const QString start = ValueOf(chunk, QStringLiteral("startTime")).toString();
    if (IsStartTime(start))
        facts.StartTime = start;
    else
        facts.Notes << from + QStringLiteral(" gives no valid start time");
}

// Beside an "auxi" chunk, what "rcvr" gives where "auxi" gives nothing (a zero, no valid time)
// is taken, and a centre frequency it contradicts is noted.
void TakeFromRcvr(TRecordingFacts &facts, const TReceiverChunk &rcvr)
{
    // A missing key converts to 0, which fills nothing.
    const qint64 other = ValueOf(rcvr, QStringLiteral("centerFrequency")).toLongLong();
    // Only a centre frequency that "auxi" left absent is filled. When "auxi" gave one, any
    // different "rcvr" value is noted and "auxi" keeps its value. Bandwidth is never taken from
    // "rcvr".
    if (!facts.CenterFrequency && other > 0) {
        facts.CenterFrequency = other;
        facts.Notes
            << QStringLiteral("\"rcvr\" gives a centre frequency of %1 Hz; taken").arg(other);
    } else if (facts.CenterFrequency && other != *facts.CenterFrequency) {
        facts.Notes << QStringLiteral("\"rcvr\" gives a centre frequency of %1 Hz, \"auxi\" "
                                      "%2 Hz; \"auxi\" taken")
                           .arg(other)
                           .arg(*facts.CenterFrequency);
    }
    const QString start = ValueOf(rcvr, QStringLiteral("startTime")).toString();
    if (!facts.StartTime && IsStartTime(start)) {
        facts.StartTime = start;
        facts.Notes << QStringLiteral("\"rcvr\" gives the start time %1; taken").arg(start);
    }
}

void AddTuningFacts(TRecordingFacts &facts,
                    const std::vector<std::pair<TFourCC, QByteArray>> &recorder)
{
    // Each slot holds the first chunk of its id that decodes.
    std::optional<TReceiverChunk> auxi, rcvr;
    bool any = false;
    for (const auto &[id, bytes] : recorder) {
        if (!IsReceiverChunk(id))
            continue;
        any = true;
        // Every receiver id other than "auxi" goes into the rcvr slot.
        std::optional<TReceiverChunk> &first = id == AuxiId ? auxi : rcvr;
        // A slot still empty after a failed decode lets a later chunk of the same id try again.
        if (first)
            continue;
        first = DecodeReceiverChunk(id, bytes);
        if (!first)
            facts.Notes << QStringLiteral("%1 is %2 bytes long, too short for its tuning")
                               .arg(Quoted(id))
                               .arg(bytes.size());
    }
    // Receiver chunks that all fail to decode give only their "too short" notes, not this one.
    if (!any)
        facts.Notes << QStringLiteral("no \"auxi\" or \"rcvr\" chunk: no centre frequency, "
                                      "bandwidth or start time");
    if (!auxi && !rcvr)
        return;
    // "auxi" is preferred; "rcvr" only supplies gaps afterwards.
    TakeTuning(facts, auxi ? *auxi : *rcvr);
    if (auxi && rcvr)
        TakeFromRcvr(facts, *rcvr);
}

} // namespace

TRecordingFacts RecordingFactsOf(const std::optional<QByteArray> &format,
                                 const std::vector<std::pair<TFourCC, QByteArray>> &recorder)
{
    TRecordingFacts facts;
    AddFormatFacts(facts, format);
    AddTuningFacts(facts, recorder);
    return facts;
}

TRecordingFacts ReadRecordingFacts(const TRiffRW &riff)
{
    // Notes about oversized chunks come before those of the format and the tuning.
    TRecordingFacts facts;
    std::vector<std::pair<TFourCC, QByteArray>> recorder;
    for (int i = 0; i < riff.GetChunkCount(); ++i) {
        const TFourCC id = riff.GetChunkName(i);
        if (!IsReceiverChunk(id))
            continue;
        // An oversized receiver chunk is left out of the list, so when it is the only one
        // AddTuningFacts also notes that there is no such chunk.
        if (riff.ChunkSize(i) <= MostTuning)
            recorder.emplace_back(id, riff.ReadChunk(i));
        else
            facts.Notes << QStringLiteral("%1 is %2 bytes long, more than a recorder writes; "
                                          "not read")
                               .arg(Quoted(id))
                               .arg(riff.ChunkSize(i));
    }
    const int format = riff.IndexOf(FormatId);
    // An oversized "fmt " skips AddFormatFacts entirely, so it does not also produce the "no \"fmt
    // \" chunk" note.
    if (format >= 0 && riff.ChunkSize(format) > MostFormat)
        facts.Notes << QStringLiteral("\"fmt \" is %1 bytes long, more than a format holds; "
                                      "not read")
                           .arg(riff.ChunkSize(format));
    else
        AddFormatFacts(facts, format >= 0 ? std::optional(riff.ReadChunk(format)) : std::nullopt);
    AddTuningFacts(facts, recorder);
    return facts;
}

TRecordingFacts ReadRecordingFactsOfFile(const QString &fileName)
{
    const IRiffRW riff = CreateRiffRW();
    try {
        riff->LoadFromFile(fileName);
        return ReadRecordingFacts(*riff);
    } catch (const std::exception &e) {
        // Any standard exception from loading or reading becomes an EMediaError naming the file.
        throw EMediaError(fileName, e);
    }
}
