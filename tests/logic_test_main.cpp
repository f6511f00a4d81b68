#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Take the locale of the environment, as Qt does for the program at start, so that
    // the tests meet the C library in the state the program does.
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
