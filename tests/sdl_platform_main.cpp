// The main of the suites that run on the SDL backend: its platform table is in place before
// the first test.
#include <gtest/gtest.h>

#include "sdl/sdl_platform.h"

int main(int argc, char** argv) {
  fg::UsePlatform(fg::SdlPlatform());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
