// Tuning that receivers and their recorders already store in WAV recordings, decoded for
// people and scripts: "auxi" (start and stop time, centre, A/D, IF frequency, bandwidth)
// and "rcvr" (centre frequency, sample-rate setting, start time). The chunks themselves
// pass through every save untouched.
#pragma once

#include "Riff/TFourCC.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

struct TReceiverChunk {
    TFourCC Id;
    // Named values in the order the chunk holds them: numbers as qint64 (frequencies in
    // Hz), times as ISO 8601 text (UTC where the chunk says so).
    std::vector<std::pair<QString, QVariant>> Values;
};

// True for the ids decoded here.
bool IsReceiverChunk(const TFourCC &id);

// The chunk's values; an "auxi" chunk shorter than its full 48 bytes gives the fields it holds
// whole. nullopt when it is too short to hold any.
std::optional<TReceiverChunk> DecodeReceiverChunk(const TFourCC &id, const QByteArray &data);
