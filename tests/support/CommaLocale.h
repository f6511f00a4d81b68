#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace quillrow::testkit {

// True when the test run asks for a locale with a decimal comma (QUILLROW_EXPECT_COMMA_LOCALE
// set); the caller then checks that the C library really uses it.
inline bool commaLocaleExpected()
{
    return std::getenv("QUILLROW_EXPECT_COMMA_LOCALE") != nullptr;
}

// Checks that the C library formats with a decimal comma, so that a run meant to catch
// locale faults cannot pass without the locale.
inline void expectCommaLocaleInForce()
{
    const char* locale = std::setlocale(LC_NUMERIC, nullptr);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",")
        << "LC_NUMERIC is " << (locale != nullptr ? locale : "unknown")
        << "; is de_DE.UTF-8 installed? make test generates it";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1,5");
}

} // namespace quillrow::testkit
