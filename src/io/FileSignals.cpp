#include "io/FileSignals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace
{

constexpr int SlotCount = 32;
constexpr size_t PathRoom = 4096;

// A slot is free (0), being filled or emptied (1), or holds a path to remove (2).
struct TSlot {
    std::atomic<int> State{0};
    char Path[PathRoom];
};

TSlot Slots[SlotCount];

void RemoveAndEnd(int signal)
{
    for (TSlot &slot : Slots)
        if (slot.State.load() == 2)
            ::unlink(slot.Path);
    // SA_RESETHAND put the default action back: the signal, raised again, ends the
    // process once this handler returns, as it would have without us.
    ::raise(signal);
}

bool HasDefaultAction(int signal)
{
    struct sigaction current {
    };
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

void InstallHandlers()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (!HasDefaultAction(signal))
            continue;
        struct sigaction action {
        };
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

TRemoveOnInterrupt::TRemoveOnInterrupt(const QByteArray &path)
{
    // The handlers are in place before the path is: a signal never finds it unhandled.
    InstallHandlers();
    if (size_t(path.size()) >= PathRoom)
        return;
    for (int i = 0; i < SlotCount; ++i) {
        int expected = 0;
        if (!Slots[i].State.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(Slots[i].Path, path.constData(), size_t(path.size()) + 1);
        Slots[i].State.store(2);
        FSlot = i;
        break;
    }
}

TRemoveOnInterrupt::~TRemoveOnInterrupt()
{
    if (FSlot < 0)
        return;
    Slots[FSlot].State.store(1);
    Slots[FSlot].State.store(0);
}

TSignalsHeld::TSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &FPrevious);
}

TSignalsHeld::~TSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr);
}

void IgnoreFileSizeSignal()
{
    if (HasDefaultAction(SIGXFSZ))
        ::signal(SIGXFSZ, SIG_IGN);
}
