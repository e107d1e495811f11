// Planning a save of a chunk list onto the file it was loaded from: which chunks stay
// where they are, and how the rest of the file (the tail) is replaced. Pure: chunks and
// sizes in, a plan out; TRiffRW carries the plan out (see TRiffRW.cpp for the order of
// writes that keeps every step crash-safe).
#pragma once

#include "Riff/TFourCC.h"

#include <QtGlobal>

#include <vector>

// A chunk of the list to save, as the planner sees it.
struct TPlanChunk {
    TFourCC Id;
    qint64 Offset = -1;     // header offset in the file; -1 for a chunk not from it
    qint64 Size = 0;        // data length in the file
    bool PadOnDisk = false; // an odd chunk whose zero pad byte is in the file
    qint64 Length = 0;      // data length to write
    bool Unchanged = false; // its bytes are still those at Offset
};

// The file as loaded.
struct TPlanFile {
    std::vector<qint64> Order; // header offsets of its chunks, in file order
    qint64 Length = 0;         // zero bytes after the last chunk included
    qint64 PaddedEnd = 0;      // where a chunk after the last would start (pad included)
    // A file with other names is never rewritten to save work: a new file would leave
    // the other names behind.
    bool HardLinked = false;
    // The file keeps its size in 64 bits (RF64): no 32-bit limit on its length.
    bool Wide = false;
};

struct TInPlacePlan {
    enum class TWay {
        Rewrite,    // write the whole file anew (cheaper, or the tail cannot be appended)
        IntoFiller, // the new tail goes into "JUNK" filler left by an earlier save
        Append,     // the new tail is appended, the old one retired as filler
        CutOnly,    // chunks were only removed from the end
    };
    TWay Way = TWay::Rewrite;
    size_t Kept = 0;          // chunks kept in front: unchanged and at their places
    size_t Live = 0;          // index of the first chunk after them; Kept..Live are filler
    std::vector<size_t> Tail; // the chunks written as the new tail, in order: those from
                              // Live on but for "JUNK" filler of the file, which is retired
    qint64 Start = 0;         // where the retired tail begins (end of the kept chunks)
    qint64 FreeEnd = 0;       // IntoFiller: end of the filler the tail is written into
    qint64 From = 0;          // where the new tail's first header goes
    qint64 TailBytes = 0;     // the new tail's bytes with every pad byte (as laid out
                              // while the save runs, a filler may follow it)
    qint64 Reuse = 0;         // Append: bytes of filler at the end of the file that the
                              // tail is written into (left by stopped saves)
    qint64 Region = 0;        // Append: the room for the tail from From on: the reused
                              // filler, or what the file grows to (whole 8-byte units)
    qint64 End = 0;           // the file's length after the save: the last chunk ends it
                              // without a pad byte
    qint64 PaddedEnd = 0;     // where a chunk after the last would start then
};

TInPlacePlan PlanInPlaceSave(const std::vector<TPlanChunk> &chunks, const TPlanFile &file);
