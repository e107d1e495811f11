// Tests that need a second process: a save killed at each of its steps, a save paused at
// a step while another process acts, and work done as an ordinary user (CI runs as root,
// who may write anything).
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport
{

// A save's step hook: called with each step's name.
using TStepHook = std::function<void(const char *step)>;

// Runs body in a forked child that then ends with status 0; the child's wait status.
int InChild(const std::function<void()> &body);

// The same as user uid with group gid and the supplementary groups given (an ordinary
// user when the test runs as root; as the same user when it does not).
int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t> &groups,
           const std::function<void()> &body);
// An ordinary user with no rights of its own: "nobody".
constexpr uid_t Nobody = 65534;

// Kills a save at each step in turn: save(hook) runs once here to hear every call of the
// hook; then, for each call k, reset() restores the files, a child runs save and is
// killed (SIGKILL) at call k, and check(name of call k) looks at what it left. Fails the
// test when a child runs to its end. Returns the calls heard.
std::vector<std::string> KillAtEachStep(const std::function<void()> &reset,
                                        const std::function<void(TStepHook)> &save,
                                        const std::function<void(const std::string &)> &check);

// Runs save in a child killed at the first call of its hook named step; fails the test
// when the save runs past it.
void KillAtStep(const char *step, const std::function<void(TStepHook)> &save);

// A child running save(hook) that stops at the first call named step until Resume().
class TPausedSave
{
public:
    TPausedSave(const char *step, const std::function<void(TStepHook)> &save);
    ~TPausedSave();
    TPausedSave(const TPausedSave &) = delete;
    TPausedSave &operator=(const TPausedSave &) = delete;

    // Waits until the child stands at the step; false when it ended before reaching it.
    bool WaitUntilPaused();
    // Lets it go on and waits for its end; its wait status.
    int Resume();

private:
    pid_t FChild = -1;
    int FReady = -1;
    int FGo = -1;
};

} // namespace testsupport
