// What the window shows of the open recording: what its own header and recorder chunks
// say, item by item, each with what the document says instead where the two differ.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct TRecordingItem {
    QString Name; // "sample rate"
    // What the recording says, with its unit ("44100 samples/s", "centre 1420000000 Hz");
    // empty when it does not say.
    QString Recording;
    // What the document says instead ("48000 Hz", "not set") and the whole difference
    // ("document 48000 Hz, recording 44100 Hz"); both empty where the two agree or are not
    // compared.
    QString Document;
    QString Difference;

    bool Differs() const { return !Difference.isEmpty(); }
};

struct TRecordingShown {
    QString File; // the recording's file name; empty: no recording is open
    // The sample rate, bits per sample, channels, centre frequency, bandwidth and start
    // time, in this order (empty without a recording).
    std::vector<TRecordingItem> Items;
    // Why a value is missing or was not taken, one sentence each.
    QStringList Notes;
    bool Compared = false; // a document was there to compare with

    bool Open() const { return !File.isEmpty(); }
};
