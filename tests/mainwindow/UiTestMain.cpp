// Widget tests run without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    // Under Wine the process sometimes never finishes ending after the last test (every test
    // passed and the report is written), even through exit(): the libraries' detaching hangs.
    // Cause not found yet; the process is ended without it.
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(result));
#endif
    return result;
}
