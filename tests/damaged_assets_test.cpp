// A damaged or tampered copy of the asset folder, run as the real program, headless and in
// a window (SDL's dummy video driver): pictures that state huge sizes, folders, FIFOs,
// devices and sockets in place of pictures (the window's icon among them), fonts, sounds
// and data files, missing level files, wrong types and over-long paths. Each run ends in a
// clean error naming the file (exit 1, one line) or in play going on with one warning
// naming the file; never in a signal, never holding more memory than the pictures' bounds
// allow, and never in a wait without end (the run is killed after a generous time, which
// only a hang reaches).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/asset_dir.h"
#include "fixture.h"
#include "program_run.h"

namespace fg {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Longer than any run of the game here takes, under the sanitizers and a loaded machine.
constexpr double kRunSeconds = 60;

// Changes the asset folder copy at `assets`; false when the change cannot be made here.
using Damager = std::function<bool(const fs::path& assets)>;

void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string Big32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A PNG whose header states (w, h), with a few rows of data after it.
std::string PngStating(std::uint32_t w, std::uint32_t h) {
  auto chunk = [](const std::string& type, const std::string& data) {
    return Big32(static_cast<std::uint32_t>(data.size())) + type + data + Big32(Crc32(type + data));
  };
  const std::string header = Big32(w) + Big32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  // A stored (uncompressed) zlib stream of zero bytes: the start of the rows.
  const std::string rows = std::string("\x78\x01\x01\x00\x40\xff\xbf", 7) + std::string(0x4000, '\0') + Big32(0x40000001);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", rows) + chunk("IEND", "");
}

// The folder's own JPEG with the size its frame header states changed to (w, h).
std::string JpegStating(const std::string& jpeg, unsigned w, unsigned h) {
  std::string out = jpeg;
  for (std::size_t at = 2; at + 9 < out.size();) {
    const unsigned marker = static_cast<unsigned char>(out[at + 1]);
    const std::size_t length = static_cast<unsigned char>(out[at + 2]) << 8 | static_cast<unsigned char>(out[at + 3]);
    if (marker == 0xC0 || marker == 0xC2) {
      out[at + 5] = static_cast<char>(h >> 8);
      out[at + 6] = static_cast<char>(h);
      out[at + 7] = static_cast<char>(w >> 8);
      out[at + 8] = static_cast<char>(w);
      return out;
    }
    at += 2 + length;
  }
  ADD_FAILURE() << "no frame header in the JPEG";
  return out;
}

Damager Replace(const char* file, std::function<std::string(const std::string& was)> with) {
  return [file, with](const fs::path& assets) {
    WriteBytes(assets / file, with(test::ReadFileText(assets / file)));
    return true;
  };
}

Damager EditJson(const char* file, std::function<void(json&)> edit) {
  return Replace(file, [edit](const std::string& was) {
    json j = json::parse(was);
    edit(j);
    return j.dump(1);
  });
}

Damager Remove(const char* file) {
  return [file](const fs::path& assets) { return fs::remove_all(assets / file) > 0; };
}

Damager Folder(const char* file) {
  return [file](const fs::path& assets) { return fs::remove(assets / file) && fs::create_directory(assets / file); };
}

Damager Fifo(const char* file) {
  return [file](const fs::path& assets) { return fs::remove(assets / file) && ::mkfifo((assets / file).c_str(), 0644) == 0; };
}

// A character device: a node of the system's zero device where one can be made, else a
// link to it.
Damager Device(const char* file) {
  return [file](const fs::path& assets) {
    const fs::path at = assets / file;
    if (!fs::remove(at)) return false;
    if (::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) return true;
    std::error_code ec;
    fs::create_symlink("/dev/zero", at, ec);
    return !ec;
  };
}

// A socket, bound where its name fits a socket address and moved into place.
Damager Socket(const char* file) {
  return [file](const fs::path& assets) {
    const test::TempFolder folder;
    if (!fs::remove(assets / file)) return false;
    const std::string bound = (folder.path / "s").string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bound.copy(address.sun_path, sizeof address.sun_path - 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool made = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0) ::close(s);
    std::error_code ec;
    if (made) fs::rename(bound, assets / file, ec);
    return made && !ec;
  };
}

// Both damages, one after the other.
Damager And(Damager a, Damager b) {
  return [a, b](const fs::path& assets) { return a(assets) && b(assets); };
}

// Level 2's clock runs out within two seconds, so that the countdown sound is played.
const Damager kShortClock = EditJson("levels/levels_002_018.json", [](json& j) { j["levels"][0]["timeLimit"] = 11; });

struct Damage {
  const char* what;
  Damager damage;
  const char* scene;
  int frames;
  bool draws;      // the run writes a picture (pictures and fonts are read only to draw)
  bool stops;      // the start is refused; otherwise play goes on with a warning
  const char* names;  // what the one line names (a file, or a file and a JSON path)
  const char* says;
  bool windowOnly = false;  // a file only a window reads
};

// A case run headless or in a window.
struct DamageRun {
  Damage damage;
  bool window;
};
void PrintTo(const DamageRun& r, std::ostream* os) { *os << r.damage.what << (r.window ? " (in a window)" : ""); }

constexpr bool kDraws = true, kStops = true, kGoesOn = false;
const char* kBackground = "pictures/background/default.jpg";
const char* kGlass = "pictures/ui/glass.png";
const char* kFont = "fonts/DejaVuSans-Bold.ttf";
const char* kSound = "sounds/countdown.wav";
const char* kIcon = "pictures/ui/window_icon.png";
constexpr bool kWindowOnly = true;

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"a PNG stating 30000x30000 in place of a background",
       Replace(kBackground, [](const std::string&) { return PngStating(30000, 30000); }), "Level2", 30, kDraws, kGoesOn,
       kBackground, "the picture states a size of 30000x30000"},
      {"a PNG stating 8193x100", Replace(kBackground, [](const std::string&) { return PngStating(8193, 100); }),
       "Level2", 30, kDraws, kGoesOn, kBackground, "the picture states a size of 8193x100"},
      {"a PNG stating 8192x8193", Replace(kBackground, [](const std::string&) { return PngStating(8192, 8193); }),
       "Level2", 30, kDraws, kGoesOn, kBackground, "64 M pixels"},
      {"a JPEG whose frame header states 30000x30000",
       Replace(kBackground, [](const std::string& was) { return JpegStating(was, 30000, 30000); }), "Level2", 30, kDraws,
       kGoesOn, kBackground, "the picture states a size of 30000x30000"},
      {"an SVG in the asset folder named in place of a picture",
       And(EditJson("catalog/pictures.json", [](json& j) { j["pictures"]["glass"] = "pictures/ui/glass.svg"; }),
           [](const fs::path& assets) {
             WriteBytes(assets / "pictures/ui/glass.svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="216" height="774"></svg>)");
             return true;
           }),
       "Level2", 30, kDraws, kGoesOn, "pictures/ui/glass.svg", "not a PNG or JPEG file by its name"},
      {"an SVG's text in a file named as a PNG",
       Replace(kGlass, [](const std::string&) { return R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)"; }), "Level2",
       30, kDraws, kGoesOn, kGlass, "not a PNG or JPEG picture"},
      {"a JPEG in a file named as a PNG",
       [](const fs::path& assets) {
         WriteBytes(assets / kGlass, test::ReadFileText(assets / kBackground));
         return true;
       },
       "Level2", 30, kDraws, kGoesOn, kGlass, "its name says PNG, its bytes say otherwise"},
      {"a PNG whose image data is stated longer than the file",
       Replace(kGlass,
               [](std::string png) {
                 // The decoder went on inflating for half a minute before it gave up.
                 const std::size_t data = png.find("IDAT");
                 if (data != std::string::npos && data >= 4) png.replace(data - 4, 4, std::string("\x00\xff\xff\xf3", 4));
                 return png;
               }),
       "Level2", 30, kDraws, kGoesOn, kGlass, "a chunk runs past the end of the file"},
      {"a folder in place of a picture", Folder(kGlass), "Level2", 30, kDraws, kGoesOn, kGlass, "is a folder"},
      {"a FIFO in place of a picture", Fifo(kGlass), "Level2", 30, kDraws, kGoesOn, kGlass, "is a FIFO"},
      {"a device in place of a picture", Device(kGlass), "Level2", 30, kDraws, kGoesOn, kGlass, "is a character device"},
      {"a socket in place of a picture", Socket(kGlass), "Level2", 30, kDraws, kGoesOn, kGlass, "is a socket"},
      {"a picture path of 100,000 characters",
       EditJson("catalog/pictures.json", [](json& j) { j["pictures"]["background/default"] = std::string(100000, 'a') + ".jpg"; }),
       "Level2", 30, kDraws, kGoesOn, "aaa.jpg (", "characters)): the name is too long"},
      {"a folder in place of a font", Folder(kFont), "Level2", 30, kDraws, kGoesOn, kFont, "is a folder"},
      {"a FIFO in place of a font", Fifo(kFont), "Level2", 30, kDraws, kGoesOn, kFont, "is a FIFO"},
      {"a device in place of a font", Device(kFont), "Level2", 30, kDraws, kGoesOn, kFont, "is a character device"},
      {"a folder in place of a sound", And(kShortClock, Folder(kSound)), "Level2", 150, false, kGoesOn, kSound,
       "is a folder"},
      {"a FIFO in place of a sound", And(kShortClock, Fifo(kSound)), "Level2", 150, false, kGoesOn, kSound, "is a FIFO"},
      {"a device in place of a sound", And(kShortClock, Device(kSound)), "Level2", 150, false, kGoesOn, kSound,
       "is a character device"},
      {"a missing level file", Remove("levels/levels_131_160.json"), "Level2", 30, false, kStops, "levels/: /",
       "no level file holds levels 131 to 160"},
      {"no levels folder", Remove("levels"), "Level2", 30, false, kStops, "levels/: /", "no such folder"},
      {"a FIFO in place of a level file", Fifo("levels/levels_131_160.json"), "Level2", 30, false, kStops,
       "levels/levels_131_160.json: /", "is a FIFO"},
      {"a FIFO in place of a template", Fifo("templates/Music.json"), "Startup", 30, false, kStops,
       "templates/Music.json: /", "is a FIFO"},
      {"a folder in place of the scene catalog", Folder("catalog/scenes.json"), "Startup", 30, false, kStops,
       "catalog/scenes.json: /", "is a folder"},
      {"a wrong type: a save-me component's type a list", EditJson("scenes/boards/save_me.json",
                                                                    [](json& j) {
                                                                      j["object"]["children"][2]["components"][1]["type"] =
                                                                          json::array();
                                                                    }),
       "Level2", 30, false, kStops, "scenes/boards/save_me.json for scenes/boards/base.json: /object/children/2/components/1",
       "a component needs a \"type\""},
      {"a wrong type: a picture's file a number", EditJson("catalog/pictures.json", [](json& j) { j["pictures"]["glass"] = 7; }),
       "Level2", 30, false, kStops, "catalog/pictures.json: /pictures/glass", "expected a file name"},
      {"a scene path of 100,000 characters",
       EditJson("catalog/scenes.json", [](json& j) { j["scenes"]["Startup"] = std::string(100000, 'a'); }), "Startup", 30,
       false, kStops, "catalog/scenes.json: /scenes/Startup", "a (100000 characters)\": the name is too long"},
      {"a PNG stating 30000x30000 in place of the window icon",
       Replace(kIcon, [](const std::string&) { return PngStating(30000, 30000); }), "Level2", 30, kDraws, kGoesOn, kIcon,
       "the picture states a size of 30000x30000", kWindowOnly},
      {"a PNG stating 20000x20000 in place of the window icon",
       Replace(kIcon, [](const std::string&) { return PngStating(20000, 20000); }), "Level2", 30, kDraws, kGoesOn, kIcon,
       "the picture states a size of 20000x20000", kWindowOnly},
      {"a PNG stating 8192x8193 in place of the window icon",
       Replace(kIcon, [](const std::string&) { return PngStating(8192, 8193); }), "Level2", 30, kDraws, kGoesOn, kIcon,
       "64 M pixels", kWindowOnly},
      {"a folder in place of the window icon", Folder(kIcon), "Level2", 30, kDraws, kGoesOn, kIcon, "is a folder",
       kWindowOnly},
      {"a FIFO in place of the window icon", Fifo(kIcon), "Level2", 30, kDraws, kGoesOn, kIcon, "is a FIFO", kWindowOnly},
      {"a device in place of the window icon", Device(kIcon), "Level2", 30, kDraws, kGoesOn, kIcon,
       "is a character device", kWindowOnly},
      {"a time limit of 1e-45 s", EditJson("levels/levels_002_018.json", [](json& j) { j["levels"][0]["timeLimit"] = 1e-45; }),
       "Level2", 30, false, kStops, "levels/levels_002_018.json: /levels/0/timeLimit", "expected seconds from 1 to 3600"},
  };
  return damages;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Every case in a window; those a headless run reads, headless too.
std::vector<DamageRun> DamageRuns() {
  std::vector<DamageRun> runs;
  for (const Damage& d : Damages()) {
    if (!d.windowOnly) runs.push_back({d, false});
    runs.push_back({d, true});
  }
  return runs;
}

// The most memory a run may hold: the game's own with the largest picture the bounds let
// through beside it, far below what a picture decoded at the size it states would take.
constexpr long kMostKilobytes = 1L << 20;

class DamagedAssets : public ::testing::TestWithParam<DamageRun> {};

TEST_P(DamagedAssets, EndInACleanErrorOrPlayWithOneWarningNamingTheFile) {
  const Damage& d = GetParam().damage;
  const bool window = GetParam().window;
  test::TempFolder dir;
  const fs::path assets = dir.path / "assets";
  fs::copy(DefaultAssetDir(), assets, fs::copy_options::recursive);
  if (!d.damage(assets)) GTEST_SKIP() << "this damage cannot be made here";
  // The level starts at once, without the start screen's tap, so that its clock runs.
  const fs::path settings = dir.path / "settings.json";
  std::ofstream(settings) << R"({"version":1,"values":{"repeat":"repeat"}})";
  std::vector<std::string> args = {"--assets", assets.string(), "--scene", d.scene, "--settings", settings.string()};
  if (!window) args.insert(args.end(), {"--headless", "--frames", std::to_string(d.frames)});
  if (d.draws && !window) args.insert(args.end(), {"--screenshot", (dir.path / "shot.png").string()});

  test::ProgramRun run;
  if (window) {
    // The window's loop runs until it is told to quit: once play has gone on to the warning,
    // it is ended as a player's desktop ends it.
    test::ScopedVariable driver("SDL_VIDEODRIVER", "dummy");
    test::StartedProgram program(args);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunSeconds);
    while (!d.stops && program.ErrSoFar().find(d.says) == std::string::npos && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!d.stops) program.Signal(SIGTERM);
    run = program.Wait(kRunSeconds);
  } else {
    run = test::RunProgram(args, kRunSeconds);
  }
  ASSERT_FALSE(run.killed) << "still running after " << kRunSeconds << " s: " << run.err;
  ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.err;
  EXPECT_LT(run.peakKilobytes, kMostKilobytes);
  std::vector<std::string> said;
  for (const std::string& line : Lines(run.err))
    if (line.rfind("[info] ", 0) != 0) said.push_back(line);
  ASSERT_EQ(said.size(), 1u) << run.err;
  const std::string& line = said.front();
  if (d.stops) {
    EXPECT_EQ(run.status, 1) << line;
    EXPECT_EQ(line.rfind("fruitglass: broken scene: ", 0), 0u) << line;
  } else {
    EXPECT_EQ(run.status, 0) << line;
    EXPECT_EQ(line.rfind("[warning] ", 0), 0u) << line;
  }
  EXPECT_NE(line.find(d.names), std::string::npos) << line;
  EXPECT_NE(line.find(d.says), std::string::npos) << line;
  for (const char* raw : {"json.exception", "filesystem error", "what()"})
    EXPECT_EQ(line.find(raw), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedAssets, ::testing::ValuesIn(DamageRuns()), [](const auto& info) {
  return test::CaseName(info.param.damage.what) + (info.param.window ? "_InAWindow" : "");
});

}  // namespace
}  // namespace fg
