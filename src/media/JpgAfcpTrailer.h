// An AFCP trailer: metadata (IPTC, a thumbnail, text) appended after a picture, whose
// directory locates its parts by absolute file offsets. Bytes inserted into or removed
// from the picture in front of it move those parts, so the offsets must move with them.
//
// Layout, every number in the trailer's byte order ("AXS!" big-endian, "AXS*" little):
//   header at H:  "AXS!" | version (2) | entry count N (2) | reserved (4)
//   N entries:    id (4) | size (4) | offset in the file (4)
//   the file's last 12 bytes: "AXS!" | H (4) | reserved (4)
#pragma once

#include "media/JpgBytes.h"
#include "media/JpgEdit.h"

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

struct TAfcpTrailer {
    qint64 Header = 0;  // offset of the header, H
    qint64 Entries = 0; // N
    bool Little = false;
};

// The AFCP trailer that starts at start (right after the picture) and ends the file, when
// the bytes there are one: the end record points at a header of the same kind there, the
// entries have printable ids, and each locates a part that lies between the directory and
// the end record. Anything less is no trailer whose offsets can be trusted.
std::optional<TAfcpTrailer> FindAfcpTrailer(const TJpgBytes &bytes, qint64 start);

// The trailer's directory and end record rewritten for the edits, each as the offset of
// the bytes it replaces and the new bytes (of the same length). Every edit must lie before
// the trailer's header. Throws std::runtime_error when a moved offset no longer fits 32 bits.
std::vector<std::pair<qint64, QByteArray>> ShiftAfcpTrailer(const TJpgBytes &bytes,
                                                            const TAfcpTrailer &trailer,
                                                            const std::vector<TJpgEdit> &edits);
