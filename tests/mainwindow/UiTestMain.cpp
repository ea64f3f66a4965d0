// Widget tests run without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ProcessEnd.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // Ended as the editor ends (its exit can hang in the libraries' detaching on Windows).
    return vorla::platform::EndProcess(RUN_ALL_TESTS());
}
