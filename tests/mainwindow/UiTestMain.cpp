// Widget tests run without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    // Under Wine the process sometimes never finishes its teardown after the last test (every
    // test passed and the report is written); the result is what counts.
    std::fflush(nullptr);
    std::_Exit(result);
#endif
    return result;
}
