#include <gtest/gtest.h>

#include "checks/GameFont.h"

// The fonts need Qt's graphics: offscreen, as vorla-strings has them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const vorla::checks::FontGraphics graphics;
    return RUN_ALL_TESTS();
}
