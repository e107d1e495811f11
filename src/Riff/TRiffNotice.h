// Something a load noticed about a file that is not plain, standard RIFF or RF64.
#pragma once

#include "Riff/TFourCC.h"

#include <QString>

struct TRiffNotice {
    enum class TKind {
        HeaderId,   // the first four bytes are not "RIFF", "RF64" or "BW64"
        HeaderSize, // the header size (or the RIFF size of "ds64") disagrees with the file length
        MissingPad, // an odd-length chunk is not followed by its zero pad byte
        RepeatedId, // a chunk id seen before in the same file
        PastEnd,    // a chunk's declared length runs past the end of the file (load refused)
        TooLarge,   // the file does not fit the 32-bit size fields (load refused)
        ZeroTail,   // zero bytes after the last chunk (an unfinished header or save); Size bytes
        StrayBytes, // fewer than 8 bytes after the last chunk that are no chunk header;
                    // unless all zeros, kept at the end of the file by every save
        NonZeroPad, // the pad byte after an odd chunk is not zero (Offset: the pad byte)
        NotChunks,  // bytes where a chunk should start that are no chunk (load refused)
        Ds64,       // an RF64 file's "ds64" chunk is missing, too short or holds no size a
                    // chunk asks it for (load refused)
        TooManyChunks, // more chunks than any recording has (load refused)
        Trailer,       // bytes past the form's end that are no chunk (an ID3v1 tag, say): kept
                       // at the end of the file by every save; ChunkID holds their first four
    };
    TKind Kind;
    TFourCC ChunkID;   // the chunk concerned; the header id for HeaderId
    qint64 Offset = 0; // file offset of the chunk header (0 for the file header)
    qint64 Size = 0;   // the chunk's declared data length (header size field for HeaderSize,
                       // the trailer's length for Trailer)
    QString Text;      // one line for people, e.g. for `orvane-tag show`
};
