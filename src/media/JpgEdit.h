// A change of a picture's length at one place, as the offset tables inside a picture (the
// multi-picture index, an AFCP trailer) need to know it to keep pointing at their data.
#pragma once

#include <QtGlobal>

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
