#include <gtest/gtest.h>

#include "support/CommaLocale.h"

TEST(CommaLocale, IsInForceWhenTheRunAsksForIt)
{
    if (!quillrow::testing::commaLocaleExpected()) {
        GTEST_SKIP() << "only the run under a comma locale checks it";
    }
    quillrow::testing::expectCommaLocaleInForce();
}
