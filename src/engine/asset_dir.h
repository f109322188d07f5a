#pragma once
// Where the game's assets are. A program started from anywhere looks, in this order, in the
// folder given with --assets, the folder in the game's assets variable (its environment
// variable for the asset folder, named by the game's set-up), an "assets" folder beside
// the executable, the data folder of the install it belongs to (found from the executable,
// so that an installed tree can move, then the prefix it was built for), and, for a program
// run from its build folder, the source tree's assets. A folder given with --assets or the
// variable is the only one looked in.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fg {

// The source tree's asset folder of this build (tests and tools read it directly).
std::filesystem::path DefaultAssetDir();

// No complete asset folder where one was looked for; what() names every folder looked in,
// on one line (for a terminal and a log); lined() says the same one folder a line, short
// enough for a message box on a small screen.
class AssetDirError : public std::runtime_error {
 public:
  AssetDirError(const std::string& line, std::string lined) : std::runtime_error(line), lined_(std::move(lined)) {}
  const std::string& lined() const { return lined_; }

 private:
  std::string lined_;
};

// A folder that may hold the assets, and where its name came from ("--assets", …).
struct AssetCandidate {
  std::filesystem::path dir;
  std::string from;
};

// What an asset folder lacks ("" when it has what the catalog is read from): the folder
// itself, or the first missing one of its catalog files and template folder.
std::string MissingFromAssetDir(const std::filesystem::path& dir);

// The first complete folder of the candidates; throws AssetDirError when none is, which
// says the folder may be named with --assets DIR or in `variable` (when there is one).
std::filesystem::path PickAssetDir(const std::vector<AssetCandidate>& candidates, const std::string& variable);

// The folders looked in, in order, for the folder given on the command line (may be empty)
// and the game's assets variable (none when empty), for a program in the folder `program`
// (empty when the system cannot tell, which leaves out the folders found from it).
std::vector<AssetCandidate> AssetCandidates(const std::filesystem::path& given, const std::string& variable,
                                            const std::filesystem::path& program);

// PickAssetDir(AssetCandidates(given, variable, program), variable), for the program's
// folder as the platform tells it (platform.h).
std::filesystem::path FindAssetDir(const std::filesystem::path& given, const std::string& variable);

}  // namespace fg
