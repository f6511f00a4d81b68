#ifdef QUILLROW_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
// The libraries below the windows need Qt Gui only.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests must not need a display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
