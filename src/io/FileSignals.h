// How saves meet signals. A save to a temporary file that is interrupted by Ctrl-C,
// SIGTERM or SIGHUP removes the temporary file before the process ends as the signal
// says; a write past the process's file-size limit fails with "File too large"
// instead of ending the process.
//
// A signal handler can reach no object, so the names of the temporary files being
// written live in one small process-wide table: the only state of its kind here.
#pragma once

#include <QByteArray>

#include <csignal>

// Keeps path in the table for its lifetime; the handlers remove what the table holds.
// Handlers are installed only for signals whose action is still the default one, so a
// program that handles or ignores them itself keeps its own behaviour. A path too long
// for the table is not registered (a later save of the same file removes it).
class TRemoveOnInterrupt
{
public:
    explicit TRemoveOnInterrupt(const QByteArray &path);
    ~TRemoveOnInterrupt();
    TRemoveOnInterrupt(const TRemoveOnInterrupt &) = delete;
    TRemoveOnInterrupt &operator=(const TRemoveOnInterrupt &) = delete;

private:
    int FSlot = -1;
};

// Holds back Ctrl-C, SIGTERM and SIGHUP for its lifetime (in this thread): one that
// arrives meanwhile takes effect when it ends. A save creates and registers its
// temporary file, links it into place, or writes over a file in place under it, so
// that no signal ends the process between two steps that belong together.
class TSignalsHeld
{
public:
    TSignalsHeld();
    ~TSignalsHeld();
    TSignalsHeld(const TSignalsHeld &) = delete;
    TSignalsHeld &operator=(const TSignalsHeld &) = delete;

private:
    sigset_t FPrevious;
};

// Makes writes past RLIMIT_FSIZE fail with EFBIG instead of raising SIGXFSZ, unless the
// program chose its own action for SIGXFSZ.
void IgnoreFileSizeSignal();
