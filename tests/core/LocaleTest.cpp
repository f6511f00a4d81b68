/*
 * Checks that a comma decimal locale is in force when the run expects one, and skips otherwise.
 */
#include <gtest/gtest.h>

#include "support/CommaLocale.h"

TEST(CommaLocale, IsInForceWhenTheRunAsksForIt)
{
    if (!quillrow::testkit::commaLocaleExpected()) {
        GTEST_SKIP() << "only the run under a comma locale checks it";
    }
    quillrow::testkit::expectCommaLocaleInForce();
}
