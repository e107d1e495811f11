// Which other process has a file open for writing. A recorder keeps its recording open
// between blocks, however long it pauses: a file open for writing elsewhere may grow
// under a tag written into it.
#pragma once

#include "io/LockHolder.h"
#include "io/TFileIdentity.h"

// A process other than this one that has the file open for writing, as far as the
// system shows this user the open files of processes (/proc); Process 0 when none is found.
TLockHolder OpenWriterOf(const TFileIdentity &file);
