// The multi-picture index (an APP2 "MPF" segment of the first picture) of stereo pairs,
// depth and gain maps: it locates the later pictures of the file by offset and size, so
// a change of the bytes in front of them must move the index with them.
#pragma once

#include <QByteArray>

#include <vector>

// One change of a picture's bytes, as it stands before any change: at Offset, Delta bytes
// are inserted (Delta > 0) or removed (Delta < 0).
struct TJpgEdit {
    qint64 Offset = 0;
    qint64 Delta = 0;
};

// Rewrites, inside bytes, the offsets and sizes of the index whose APP2 marker is at
// marker, so that they still point at the pictures once the edits are applied. An index
// it cannot read is left as it is; never fails.
void ShiftMultiPictureIndex(QByteArray &bytes, qint64 marker, const std::vector<TJpgEdit> &edits);
