/*
 * Builds an ordered list of candidate folders, then picks the first that holds what the catalog is
 * read from. FindAssetDir joins the two steps, using the program folder that the platform reports.
 * The file checks take error codes, so a path that cannot be examined counts as missing and the
 * search goes on instead of throwing.
 */
#include "engine/asset_dir.h"

#include <cstdlib>
#include <system_error>

#include "engine/platform.h"

namespace fg {
namespace {

namespace fs = std::filesystem;

// What the catalog is read from; without any of these the game has nothing to open.
constexpr const char* kRequired[] = {"catalog/scenes.json", "catalog/pictures.json", "catalog/sounds.json",
                                     "templates"};

// A path that does not exist matches nothing, not even itself, since equivalent then reports an
// error and returns false.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

fs::path DefaultAssetDir() { return FG_ASSET_DIR; }

std::string MissingFromAssetDir(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "no such folder";
  for (const char* part : kRequired)
    if (!fs::exists(dir / part, ec)) return std::string("no ") + part;
  return {};
}

fs::path PickAssetDir(const std::vector<AssetCandidate>& candidates, const std::string& variable) {
  std::string looked, lines;
  for (const AssetCandidate& c : candidates) {
    const std::string missing = MissingFromAssetDir(c.dir);
    if (missing.empty()) return c.dir;
    const std::string folder = c.dir.string() + " (" + c.from + "): " + missing;
    looked += (looked.empty() ? "" : "; ") + folder;
    lines += folder + "\n";
  }
  // Each refused candidate adds text, so this is empty only for an empty candidate list.
  if (looked.empty()) {
    looked = "nowhere";
    lines = "nowhere\n";
  }
  const std::string nameOne = "name one with --assets DIR" + (variable.empty() ? std::string() : " or " + variable);
  throw AssetDirError("no asset folder found, looked in " + looked + "; " + nameOne,
                      "no asset folder found, looked in:\n" + lines + nameOne);
}

std::vector<AssetCandidate> AssetCandidates(const fs::path& given, const std::string& variable,
                                            const fs::path& program) {
  if (!given.empty()) return {{given, "--assets"}};
  const char* named = variable.empty() ? nullptr : std::getenv(variable.c_str());
  // A variable set to an empty value counts as unset, and the usual places are searched.
  if (named && *named) return {{named, variable}};

  std::vector<AssetCandidate> out;
  if (!program.empty()) {
    out.push_back({program / "assets", "beside the program"});
    out.push_back({(program / FG_DATA_FROM_BIN).lexically_normal(), "the program's install"});
  }
  const fs::path prefixData = FG_INSTALL_DATA_DIR;
  // The prefix is left out when it is the same existing folder as the one found from the program,
  // so a failure does not name it twice.
  if (out.empty() || !SameFolder(out.back().dir, prefixData)) out.push_back({prefixData, "the install prefix"});
  if (SameFolder(program, FG_BUILD_DIR)) out.push_back({DefaultAssetDir(), "the source tree"});
  return out;
}

fs::path FindAssetDir(const fs::path& given, const std::string& variable) {
  const auto& programDir = CurrentPlatform().programDir;
  return PickAssetDir(AssetCandidates(given, variable, programDir ? programDir() : fs::path()), variable);
}

}  // namespace fg
