// The core suite's main: the engine runs on the null platform, which reads the files of the
// suite's small asset folder from memory, put there before the first test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine_fixture.h"

namespace fg::engine_test {

std::shared_ptr<MemoryFiles> SharedFiles() {
  static const auto files = std::make_shared<MemoryFiles>();
  return files;
}

}  // namespace fg::engine_test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const auto files = fg::engine_test::SharedFiles();
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fg::engine_test::AssetDir())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files->Put(entry.path(), bytes.str());
  }
  fg::UsePlatform(fg::NullPlatform(files));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
