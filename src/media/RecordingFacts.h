// What a recording says about itself: the sample rate, bits per sample and channels of its
// "fmt " chunk, and the centre frequency, bandwidth and start time its recorder wrote into an
// "auxi" or "rcvr" chunk. A value the recording does not state is absent, with a note that
// says why: no such chunk, a chunk too short for the field, or a zero (a recorder's way of
// saying it does not know).
#pragma once

#include "Riff/TFourCC.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class TRiffRW;

struct TRecordingFacts {
    std::optional<qint64> SampleRate; // Hz
    // The bits of each sample: those an extensible format declares valid, else the
    // sample container's.
    std::optional<qint64> BitsPerSample;
    std::optional<qint64> Channels;
    std::optional<qint64> CenterFrequency; // Hz
    std::optional<qint64> Bandwidth;       // Hz
    std::optional<QString> StartTime;      // ISO 8601, UTC where the chunk says so
    QString TuningChunk; // "auxi" or "rcvr": where the three values above came from
    // For people, one sentence each: why a value is absent, or was not taken.
    QStringList Notes;
};

// The facts from the bytes of the "fmt " chunk (nullopt when the recording has none) and the
// recorder's chunks in file order (ids other than "auxi" and "rcvr" are passed over): the
// tuning comes from the first "auxi" chunk, else from the first "rcvr" chunk; a centre
// frequency or start time the "auxi" chunk does not give (a zero) is the "rcvr" one's. A channel
// count other than 1 or 2 is noted (a station document's Stereo cannot say it). Never fails.
TRecordingFacts RecordingFactsOf(const std::optional<QByteArray> &format,
                                 const std::vector<std::pair<TFourCC, QByteArray>> &recorder);

// The same read from a loaded container (RIFF, RF64 or BW64); a chunk of a size no format
// or recorder chunk has is noted, not read. Throws what reading a chunk throws (the file
// changed since the load).
TRecordingFacts ReadRecordingFacts(const TRiffRW &riff);

// The same for a recording file, whose chunk list is loaded for it (the audio is not read).
// Throws EMediaError when the file cannot be read as a RIFF container.
TRecordingFacts ReadRecordingFactsOfFile(const QString &fileName);
