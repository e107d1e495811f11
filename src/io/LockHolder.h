// Who holds a lock on a file, for messages: "a save waits for orvane-tag (process 4711)"
// tells the user what to close or wait for.
#pragma once

#include <QString>

#include <sys/stat.h>

struct TLockHolder {
    QString Program;     // the process's name; empty when unknown
    qint64 Process = 0;  // its id; 0 when no holder was found
    bool Writer = false; // it holds the lock exclusively (it writes the file)

    // "orvane-tag, process 4711", "process 4711", or empty when no holder was found.
    QString Text() const;
};

// The name the system gives the process (its "comm"); empty when unknown.
QString ProgramNameOf(qint64 process);

// A process other than this one that holds an advisory lock on the file (as the system
// lists them in /proc/locks); Process 0 when none is found.
TLockHolder LockHolderOf(const struct stat &st);
