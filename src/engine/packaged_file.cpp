#include "engine/packaged_file.h"

namespace fg {

std::string LargerThan(std::size_t bytes) {
  return "larger than " + (bytes >= (1u << 20) && bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB"
                                                                           : std::to_string(bytes) + " bytes");
}

std::string ShownFileName(const std::string& name) {
  // Its start and its end (where the file's own name is), and how long it is.
  constexpr std::size_t kEachEnd = 100;
  if (name.size() <= 4 * kEachEnd) return name;
  return name.substr(0, kEachEnd) + "…" + name.substr(name.size() - kEachEnd) + " (" + std::to_string(name.size()) +
         " characters)";
}

}  // namespace fg
