// The multi-picture index (an APP2 "MPF" segment of the first picture) of stereo pairs,
// depth and gain maps: it locates the later pictures of the file by offset and size, so
// a change of the bytes in front of them must move the index with them.
#pragma once

#include "media/JpgEdit.h"

#include <QByteArray>

#include <vector>

// Rewrites, inside segment (the bytes of the index's APP2 segment, from its marker at
// file offset marker), the offsets and sizes of the index so that they still point at the
// pictures once the edits are applied. An index it cannot read is left as it is, and so is
// an entry that locates no picture inside the file of fileSize bytes. Throws
// std::runtime_error when a moved offset or size of a picture in the file no longer fits
// the index's 32 bits.
void ShiftMultiPictureIndex(QByteArray &segment, qint64 marker, const std::vector<TJpgEdit> &edits,
                            qint64 fileSize);

// The file offsets of the later pictures the index in segment (from its marker at file
// offset marker) lists, in the index's order; empty for an index it cannot read. Never
// fails; the offsets are as the index says, not checked against the file.
std::vector<qint64> MultiPictureStarts(QByteArray segment, qint64 marker);
