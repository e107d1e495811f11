// The kind of the file layer's error that a step raises, for tests that tell refusals
// apart (a changed file, a busy lock, hard links, the same file).
#pragma once

#include "io/EFileError.h"

#include <gtest/gtest.h>

#include <functional>

namespace testsupport
{

inline EFileError::TKind fileErrorKind(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EFileError &e) {
        return e.Kind();
    }
    ADD_FAILURE() << "no EFileError";
    return EFileError::TKind::Failed;
}

} // namespace testsupport
