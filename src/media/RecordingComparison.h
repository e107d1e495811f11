// A station document beside the recording it describes: where the document's A_To_D
// SamplingRate, EncodingBits and Stereo, Tuning CenterFrequency and Receiver Bandwidth
// (frequencies in Hz) differ from what the recording says about itself, and taking the
// recording's values into the document. Stereo means exactly two channels, not stereo
// exactly one; a recording with another number of channels is not compared on it.
#pragma once

#include "media/RecordingFacts.h"

#include <QString>

#include <optional>
#include <vector>

class TXMLDocument;

enum class TRecordingField { SamplingRate, EncodingBits, Stereo, CenterFrequency, Bandwidth };

struct TRecordingDifference {
    TRecordingField Field;
    QString Name;      // for people: "sample rate"
    QString Element;   // where the document keeps it: "A_To_D", "Tuning", "Receiver"
    QString Attribute; // "SamplingRate"
    // The attribute's text; nullopt when the document does not state it (no such attribute,
    // or an empty one).
    std::optional<QString> DocumentText;
    QString Document;  // for people: "48000 Hz", "stereo", "not set", "\"abc\""
    QString Recording; // for people: "44100 Hz"
    // The attribute text that takes the recording's value; nullopt when the attribute cannot
    // hold it (a value beyond its 32-bit range).
    std::optional<QString> Value;

    // The document states another value than the recording (not merely none).
    bool Contradicts() const { return DocumentText.has_value(); }
    // "document 48000 Hz, recording 44100 Hz", saying so when the document cannot hold it.
    QString Text() const;
};

// Every field on which the document and the recording differ, in the order of
// TRecordingField; a field the recording does not state is not compared. Reads the
// document without changing it. Throws what activating the document throws.
std::vector<TRecordingDifference> CompareWithRecording(TXMLDocument &document,
                                                       const TRecordingFacts &facts);

// True when one of the differences is a contradiction.
bool Contradicts(const std::vector<TRecordingDifference> &differences);

// Writes the recording's value of each difference that has one into the document,
// creating the element and the attribute where they are missing. Returns how many were
// written.
int TakeRecordingValues(TXMLDocument &document,
                        const std::vector<TRecordingDifference> &differences);

// Both at once: the document then says what the recording says, as far as it can hold it.
int FillFromRecording(TXMLDocument &document, const TRecordingFacts &facts);
