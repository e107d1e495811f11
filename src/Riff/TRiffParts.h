// The container's inner records, shared by its reading, planning and writing (not for
// callers: they see TRiffRW only).
#pragma once

#include "Riff/RiffFields.h"
#include "Riff/TRiffRW.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct TRiffRW::TChunkInfo {
    TFourCC ChunkID;
    qint64 Offset = -1; // header offset in the source file; -1 when not from there
    qint64 Size = 0;    // data length in the source file
    bool PadOnDisk = false;
    bool PadNonZero = false; // the pad byte on disk is not zero (written so by another program)
    bool Held = false;       // Data holds the chunk's bytes (read or written by a caller)
    QByteArray Data;

    qint64 Length() const { return Held ? qint64(Data.size()) : Size; }
};

struct TRiffRW::TSource {
    TSourceFile File;
    std::vector<qint64> Order; // header offsets of the file's chunks, in file order
    // Where a chunk after the last one would start: the file length, plus one when
    // the last chunk has odd length and the file ends without its pad byte.
    qint64 PaddedEnd = rifffields::HeaderSize;
    // Where the form ends by its declared size (the file's length when that says more);
    // bytes from there on that are no chunk are a trailer.
    qint64 FormEnd = 0;
    bool SizeIsLength = false; // the declared size counts exactly the bytes after the header
    qint64 TrailerAt = -1;     // where the trailer (or stray bytes other than zeros) starts;
                               // -1 without one
    // The file's first bytes as loaded, up to its size field (the 12-byte header, or in a
    // 64-bit form up to the RIFF size of "ds64"): what an in-place save writes over.
    QByteArray Head;
};

// The sizes a 64-bit form keeps in "ds64": the RIFF size, the first "data" chunk's size and
// a table for others. TakeSize hands out a chunk's size once.
struct TRiffRW::TDs64Sizes {
    qint64 Declared = 0; // the RIFF size (or, in RIFF, the header's size field)
    qint64 Data = -1;
    // Entry sizes by id (as a little-endian number), in table order for a repeated id.
    std::multimap<quint32, qint64> Table;

    // The size "ds64" holds for a chunk with this id whose own field says 0xFFFFFFFF; -1
    // when it holds none.
    qint64 TakeSize(const TFourCC &id);
};

// One chunk as a save writes it.
struct TRiffRW::TSaveItem {
    TChunkInfo *Chunk;
    qint64 Length;
    TFourCC Id;             // the id written (a "JUNK" placeholder becomes "ds64")
    bool Generated = false; // Bytes are written instead of the chunk's
    QByteArray Bytes;
};

// A save's file: its form, its chunks and, in a 64-bit form, the "ds64" chunk in front.
struct TRiffRW::TOutput {
    TFourCC Form;
    std::vector<TSaveItem> Items;
    std::unique_ptr<TChunkInfo> NewDs64; // a "ds64" chunk the save adds in front
    qint64 FormLength = 0;               // the RIFF form's bytes, header included
    qint64 TrailerFrom = -1;             // where the source's trailer starts; -1 without one
    qint64 Trailer = 0;                  // its length: written after the form
    qint64 Total = 0;                    // the file's length
    qint64 SampleCount = 0;              // what "ds64" says in a 64-bit form

    bool Wide() const { return Form != rifffields::RiffId; }
    // The 32-bit size field of a chunk: 0xFFFFFFFF in a 64-bit form when "ds64" holds it.
    qint64 SizeField(qint64 length) const
    {
        return Wide() && length > rifffields::MaxField ? rifffields::MaxField : length;
    }
};
