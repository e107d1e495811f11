// Planning a save of a chunk list onto the file it was loaded from: which chunks stay
// where they are, how the rest of the file (the tail) is replaced, and whether a 64-bit
// form (or a RIFF file turning RF64) can be saved in place at all. Pure: chunks and
// sizes in, a plan out; TRiffRW carries the plan out (see TRiffInPlace.cpp for the
// order of writes that keeps every step crash-safe).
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
    // The file is saved in a 64-bit form (RF64, BW64): no 32-bit limit on its length,
    // and its "ds64" chunk (first, with the sizes over 32 bits) must stay in front.
    bool Wide = false;
    // The 64-bit form's "ds64" chunk can be written where the file has it: the first
    // chunk, of the same length, with a table the save leaves as it is (or, promoting,
    // the "JUNK" placeholder of its size). False when a save must add one in front.
    bool Ds64InPlace = true;
    // A RIFF file turns RF64 over its placeholder: only by appending the new tail, so
    // that each step leaves a file that loads.
    bool Promote = false;
    // The index of the "data" chunk whose size "ds64" holds; -1 when there is none.
    qint64 Data = -1;
    // Bytes after the last chunk that are no chunk (past the form, or stray bytes other
    // than zeros) end the file and must stay at its end: the file is written anew, as a
    // tail appended in place would follow them.
    bool Trailer = false;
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
    bool Promote = false;     // the file turns RF64 over its placeholder first
};

TInPlacePlan PlanInPlaceSave(const std::vector<TPlanChunk> &chunks, const TPlanFile &file);
