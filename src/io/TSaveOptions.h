// How a save may treat the file it replaces.
#pragma once

#include <chrono>
#include <functional>

#include "io/TSourceFile.h"

class TFolderSyncs;

// What a save does when the file it replaces belongs to another user or group than a
// new file of this process would (a shared group folder), so a new file cannot keep them.
enum class TOwnerPolicy {
    KeepInPlace, // write over the file in place, its old contents kept aside until the new
                 // ones are complete: owner, group, mode, links and attributes stay
    Refuse,      // refuse (EFileError, OwnerChange) so that the caller can ask
    TakeOver,    // replace it with a new file of this user
};

struct TSaveOptions {
    // A file with more than one name (hard links) may be replaced by a new file under
    // this name, leaving the other names with the old contents. Off: such a save is
    // refused (EFileError, HardLinks) unless the format can be written in place.
    bool BreakLinks = false;
    // A file whose owner or group a new file cannot keep.
    TOwnerPolicy Owner = TOwnerPolicy::KeepInPlace;
    // A save in place of a file that changed less than this long ago is refused where the
    // format can tell that a program may still be writing it (a recorder appending to a
    // recording); zero: no such refusal.
    std::chrono::milliseconds QuietFor{0};
    // How long a save waits for another writer of the same file.
    std::chrono::milliseconds LockWait = DefaultLockWait;
    // When set, a save that renames a new file into place leaves the flush of its folder to
    // this batch (the caller flushes it before it reports success); else it flushes the
    // folder itself.
    TFolderSyncs *FolderSyncs = nullptr;
    // Called after each durable step of a save with the step's name: a test seam to
    // stop or pause a save between two steps.
    std::function<void(const char *step)> StepHook;
};
