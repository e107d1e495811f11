// A change of a picture's length at one place, as the offset tables inside a picture (the
// multi-picture index, an AFCP trailer) need to know it to keep pointing at their data.
#pragma once

#include <QtGlobal>

#include <stdexcept>
#include <string>
#include <vector>

// At Offset (in the picture as it stands before any change), Delta bytes are inserted
// (Delta > 0) or removed (Delta < 0).
struct TJpgEdit {
    qint64 Offset = 0;
    qint64 Delta = 0;
};

// The sum of the edits at offsets in [from, to): how far a byte at to moves when it lies
// after every edit of that stretch.
inline qint64 ShiftBetween(const std::vector<TJpgEdit> &edits, qint64 from, qint64 to)
{
    qint64 delta = 0;
    for (const TJpgEdit &edit : edits)
        if (edit.Offset >= from && edit.Offset < to)
            delta += edit.Delta;
    return delta;
}

// A moved offset or size as the 32-bit field of an offset table (what holds the table:
// "multi-picture index", "AFCP trailer") stores it. Throws std::runtime_error when the value
// no longer fits: the table would point at the wrong bytes, so the picture is not tagged.
inline quint32 OffsetField(qint64 value, const char *table)
{
    if (value < 0 || value > qint64(0xFFFFFFFF))
        throw std::runtime_error(std::string("the ") + table +
                                 " would have to point past 4 GiB, more than its 32-bit "
                                 "offsets can hold");
    return quint32(value);
}
