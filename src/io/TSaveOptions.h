// How a save may treat the file it replaces.
#pragma once

#include <chrono>
#include <functional>

#include "io/TSourceFile.h"

struct TSaveOptions {
    // A file with more than one name (hard links) may be replaced by a new file under
    // this name, leaving the other names with the old contents. Off: such a save is
    // refused (EFileError, HardLinks) unless the format can be written in place.
    bool BreakLinks = false;
    // How long a save waits for another writer of the same file.
    std::chrono::milliseconds LockWait = DefaultLockWait;
    // Called after each durable step of a save with the step's name: a test seam to
    // stop or pause a save between two steps.
    std::function<void(const char *step)> StepHook;
};
