/*
 * Runs test code in forked children and hands back their wait statuses. InChild is the base: fork,
 * run the body in the child, end it with _exit(0), and waitpid in the parent; AsUser and
 * KillAtEachStep build on it, and KillAtStep uses it directly. KillAtEachStep first runs save in
 * this process to record every hook call, then for each call forks a child that raises SIGKILL
 * there. TPausedSave keeps a child alive across calls through two pipes: the child writes to ready
 * at the step and blocks reading go until Resume writes to it or closes it.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

int InChild(const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit skips atexit handlers and static destructors, so the child never runs the parent's
        // cleanup twice.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups,
           const std::function<void()> &body)
{
    return InChild([&] {
        // The order matters: setgroups and setgid need root, so they must come before setuid drops
        // it. Exit status 4 tells the caller the switch failed.
        if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                                 ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(4);
        body();
    });
}

std::vector<std::string> KillAtEachStep(const std::function<void()> &reset,
                                        const std::function<void(TStepHook)> &save,
                                        const std::function<void(const std::string &)> &check)
{
    std::vector<std::string> heard;
    reset();
    save([&](const char *name) { heard.emplace_back(name); });
    // One child per recorded call: a save whose hook was heard three times is killed at calls 0, 1
    // and 2 in turn.
    for (size_t kill = 0; kill < heard.size(); ++kill) {
        reset();
        const int status = InChild([&] {
            size_t call = 0;
            save([&](const char *) {
                // The comparison uses the count before the increment, so kill 0 dies at the very
                // first call.
                if (call++ == kill)
                    ::raise(SIGKILL);
            });
        });
        SCOPED_TRACE("killed after call " + std::to_string(kill) + ": " + heard[kill]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the save ended before call " << kill;
        // check runs in the parent after the child is gone, on whatever the killed save left on
        // disk.
        check(heard[kill]);
    }
    return heard;
}

void KillAtStep(const char *step, const std::function<void(TStepHook)> &save)
{
    const int status = InChild([&] {
        save([step](const char *name) {
            if (std::string(name) == step)
                ::raise(SIGKILL);
        });
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran past " << step;
}

TPausedSave::TPausedSave(const char *step, const std::function<void(TStepHook)> &save)
{
    int ready[2], go[2];
    // On failure FChild, FReady and FGo stay -1, so WaitUntilPaused returns false and Resume
    // returns 0.
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
        return;
    FChild = ::fork();
    if (FChild == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        bool paused = false;
        save([&](const char *name) {
            // Only the first matching call pauses; later calls with the same name run straight
            // through.
            if (paused || std::string(name) != step)
                return;
            paused = true;
            char c = 1;
            (void)!::write(ready[1], &c, 1);
            (void)!::read(go[0], &c, 1);
        });
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    FReady = ready[0];
    FGo = go[1];
}

TPausedSave::~TPausedSave()
{
    if (FChild > 0)
        Resume();
    for (const int fd : {FReady, FGo})
        if (fd >= 0)
            ::close(fd);
}

bool TPausedSave::WaitUntilPaused()
{
    char c = 0;
    // The parent closed its copy of the write end, so a child that exits without pausing gives end
    // of file here, and the result is false.
    return FReady >= 0 && ::read(FReady, &c, 1) == 1;
}

int TPausedSave::Resume()
{
    char c = 1;
    // FGo is set to -1 after closing, so a second Resume, or the destructor after one, neither
    // writes nor closes it again.
    if (FGo >= 0) {
        (void)!::write(FGo, &c, 1);
        ::close(FGo);
        FGo = -1;
    }
    int status = 0;
    if (FChild > 0)
        ::waitpid(FChild, &status, 0);
    FChild = -1;
    return status;
}

} // namespace testsupport
