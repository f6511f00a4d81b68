#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/Outcome.h"

namespace quillrow::testkit {

// For ASSERT_TRUE and EXPECT_TRUE: a failed outcome fails the assertion with its message.
template <typename T>
::testing::AssertionResult succeeded(const Outcome<T>& outcome)
{
    if (outcome) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "failed: " << outcome.message();
}

// The failure's message, or nothing on success: what a check's table of cases compares.
template <typename T>
std::optional<std::string> failureOf(const Outcome<T>& outcome)
{
    if (outcome) {
        return std::nullopt;
    }
    return outcome.message();
}

} // namespace quillrow::testkit
