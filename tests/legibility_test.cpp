// What a player must read and tell apart, measured on rendered frames: the counts and glass
// outlines against what is drawn right behind them on each background, and the fruit kinds
// of every set against each other, on every background.
//
// Sections: colour science (the colour difference and its check against published pairs);
// frames (counts, glass outlines and hints against each background); layout (the timer's
// plate, the tutorial's bar, the theme tabs' labels); fruit kinds (every two kinds of a
// set, and every two sets).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pictures.h"
#include "engine/screen.h"
#include "level_fixture.h"
#include "play/navigation.h"
#include "play/time_limit.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

const std::array<const char*, 6> kBackgrounds = {"default",     "background1", "background2",
                                                 "background3", "background4", "background5"};
// FruitSkinOrder: the order of the pictures in a set.
const std::array<const char*, 12> kKinds = {"orange",    "cherry",     "banana",    "apple",
                                            "melon",     "strawberry", "eggplant",  "pumpkin",
                                            "grape",     "blackberry", "blueberry", "manggoes"};

// ---- colour science ------------------------------------------------------------------------

double Linear(std::uint8_t c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double ContrastRatio(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Lab {
  double L = 0, a = 0, b = 0;
};
Lab ToLab(const Color& c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(const Lab& p, const Lab& q) {
  constexpr double kPi = 3.14159265358979323846;
  auto deg = [](double r) { return r * 180 / kPi; };
  auto rad = [](double d) { return d * kPi / 180; };
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cm = (c1 + c2) / 2, cm7 = std::pow(cm, 7);
  const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double cp1 = std::hypot(a1, p.b), cp2 = std::hypot(a2, q.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dL = q.L - p.L, dC = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(rad(dh / 2));
  const double Lm = (p.L + q.L) / 2, cpm = (cp1 + cp2) / 2;
  double hm = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::abs(h1 - h2) > 180) hm += h1 + h2 < 360 ? 360 : -360;
    hm /= 2;
  }
  const double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                   0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double cpm7 = std::pow(cpm, 7);
  const double rc = 2 * std::sqrt(cpm7 / (cpm7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(Lm - 50, 2) / std::sqrt(20 + std::pow(Lm - 50, 2));
  const double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
  const double rt = -std::sin(rad(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dC / sc) * (dH / sh));
}

TEST(ColourDifference, MatchesPublishedPairs) {
  struct Pair {
    Lab p, q;
    double dE;
  };
  // From the test data published with the formulation.
  for (const Pair& c : {Pair{{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
                        Pair{{50, 2.5, 0}, {73, 25, -18}, 27.1492},
                        Pair{{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
                        Pair{{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644}})
    EXPECT_NEAR(DeltaE2000(c.p, c.q), c.dE, 1e-4);
  EXPECT_NEAR(ContrastRatio({255, 255, 255, 255}, {0, 0, 0, 255}), 21, 1e-9);
  EXPECT_NEAR(ContrastRatio({118, 118, 118, 255}, {255, 255, 255, 255}), 4.54, 0.01);
}

// ---- frames --------------------------------------------------------------------------------

constexpr int kWidth = 1080, kHeight = 1920;
using Frame = std::vector<Color>;
Frame Grab(const SdlRenderer& r) {
  Frame f(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) f[static_cast<std::size_t>(y) * kWidth + x] = r.PixelAt(x, y);
  return f;
}

// How well something stands out from what is right behind it: the frame with it and the
// frame without it differ only where it is drawn. Its ink is where the two differ by at
// least a third of the most they differ anywhere (its strokes, without the see-through
// body of a glass or the soft edges of glyphs). A label with a dark rim reads by its rim
// on a pale scene and by its light glyphs on a dark one, so the ink drawn darker and the
// ink drawn lighter than what is behind are measured apart, each as the median contrast
// ratio over its pixels against the pixels behind; the figure is the better of the two
// (of those making at least a fifth of the ink).
struct Standout {
  double contrast = 0;
  std::size_t ink = 0;
};
Standout Measure(const Frame& with, const Frame& without) {
  auto diff = [](const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  };
  int most = 0;
  for (std::size_t i = 0; i < with.size(); ++i) most = std::max(most, diff(with[i], without[i]));
  std::vector<double> darker, lighter;
  for (std::size_t i = 0; i < with.size(); ++i)
    if (most > 0 && 3 * diff(with[i], without[i]) >= most)
      (Luminance(with[i]) < Luminance(without[i]) ? darker : lighter).push_back(ContrastRatio(with[i], without[i]));
  const std::size_t ink = darker.size() + lighter.size();
  double best = 0;
  for (std::vector<double>* part : {&darker, &lighter}) {
    if (part->empty() || 5 * part->size() < ink) continue;
    std::nth_element(part->begin(), part->begin() + part->size() / 2, part->end());
    best = std::max(best, (*part)[part->size() / 2]);
  }
  return {best, ink};
}

class Legibility : public ::testing::TestWithParam<const char*> {
 protected:
  void Open(int level) {
    p.settings().SetString("bgTag", GetParam());
    p.Open(level);
  }
  Frame Draw() {
    renderer.Draw(p.rt());
    return Grab(renderer);
  }
  // The frame with and without a text element's text.
  Standout OfText(Object* o) {
    EXPECT_NE(o, nullptr);
    if (!o) return {};
    Text& text = *o->Get<Text>();
    EXPECT_FALSE(text.text.empty()) << o->name() << " shows something";
    const Frame with = Draw();
    const std::string shown = text.text;
    text.text.clear();
    const Frame without = Draw();
    text.text = shown;
    return Measure(with, without);
  }
  Standout OfSprite(Object* o) {
    Sprite& sprite = *o->Get<Sprite>();
    const Frame with = Draw();
    const Color color = sprite.color;
    sprite.color.a = 0;
    const Frame without = Draw();
    sprite.color = color;
    return Measure(with, without);
  }

  test::LevelPlay p;
  SdlRenderer renderer{SdlRenderer::Target::Offscreen};
};

// The large-text level of WCAG 2.x.
constexpr double kLegible = 3.0;

TEST_P(Legibility, TheCountsAndTheEmptyGlassesStandOutFromTheBackground) {
  Open(101);
  ASSERT_TRUE(p.TapStart());
  ASSERT_TRUE(p.Settle());
  const Standout timer = OfText(p.rt().FindWithTag("Timer"));
  EXPECT_GE(timer.contrast, kLegible) << "the time left, over " << timer.ink << " pixels";
  const Standout undo = OfText(p.rt().FindByName("Button Bar")->FindChild("Undo Button")->FindChild("Count"));
  EXPECT_GE(undo.contrast, kLegible) << "the undo count, over " << undo.ink << " pixels";
  // Red in the last ten seconds.
  FindTimeLimit(*p.rt().FindWithTag("Timer"))->timeLeft = 5;
  p.Frames(1);
  const Standout red = OfText(p.rt().FindWithTag("Timer"));
  EXPECT_GE(red.contrast, kLegible) << "the red time left, over " << red.ink << " pixels";

  int empty = 0;
  const auto glasses = p.Glasses();
  for (std::size_t i = 0; i < glasses.size(); ++i) {
    if (!p.Contents(static_cast<int>(i)).empty()) continue;
    ++empty;
    const Standout glass = OfSprite(glasses[i]);
    EXPECT_GE(glass.contrast, kLegible) << "the outline of empty glass " << i << ", over " << glass.ink << " pixels";
  }
  EXPECT_GE(empty, 2);
}

TEST_P(Legibility, TheTutorialsHintsStandOutFromTheBackground) {
  Open(1);
  Object* hints = p.rt().FindByName("Hint Screen");
  ASSERT_NE(hints, nullptr);
  int texts = 0;
  for (std::size_t i = 0; hints->child(i); ++i) {
    Object* label = hints->child(i);
    if (!label->activeInScene() || !label->Get<Text>() || label->Get<Text>()->text.empty()) continue;
    ++texts;
    const Standout hint = OfText(label);
    EXPECT_GE(hint.contrast, kLegible) << label->name() << ", over " << hint.ink << " pixels";
  }
  EXPECT_GE(texts, 1);
}

// ---- layout ---------------------------------------------------------------------------------

class Layout : public ::testing::Test {
 protected:
  Frame Draw() {
    renderer.Draw(p.rt());
    return Grab(renderer);
  }
  // The frame as it is and without the object (shown again afterwards).
  std::pair<Frame, Frame> WithAndWithout(Object* o) {
    const Frame with = Draw();
    o->SetActive(false);
    const Frame without = Draw();
    o->SetActive(true);
    return {with, without};
  }
  static int Differing(const Frame& a, const Frame& b, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
        n += !(a[static_cast<std::size_t>(y) * kWidth + x] == b[static_cast<std::size_t>(y) * kWidth + x]);
    return n;
  }

  test::LevelPlay p;
  SdlRenderer renderer{SdlRenderer::Target::Offscreen};
};

TEST_F(Layout, TheTimersPlateShowsOnlyWhileItShowsTheTimeLeft) {
  p.Open(2);
  ASSERT_TRUE(p.TapStart());
  p.Frames(1);
  Object* timer = p.rt().FindWithTag("Timer");
  ASSERT_NE(timer, nullptr);
  const Rect r = timer->ScreenRect();
  auto [counting, gone] = WithAndWithout(timer);
  EXPECT_GT(Differing(counting, gone, r), r.w * r.h / 2) << "the plate behind the time left";
  // Run out: the save-me screen shows over a blank display.
  FindTimeLimit(*timer)->timeLeft = 0.5f * Runtime::kHeadlessFrame;
  p.Frames(1);
  ASSERT_TRUE(FindNavigation(p.rt())->saveMeScreen()->activeSelf());
  ASSERT_EQ(timer->Get<Text>()->text, "");
  auto [blank, without] = WithAndWithout(timer);
  EXPECT_EQ(Differing(blank, without, r), 0) << "no empty plate stays";
}

TEST_F(Layout, TheTutorialShowsNoEmptyButtonBar) {
  p.Open(1);
  Object* bar = p.rt().FindByName("Button Bar");
  ASSERT_NE(bar, nullptr) << "the bar the tutorial's success hides";
  ASSERT_TRUE(bar->activeSelf());
  auto [with, without] = WithAndWithout(bar);
  EXPECT_EQ(Differing(with, without, {0, 0, 1080, 1920}), 0);
}

// Each tab's label keeps a margin of a tenth of the tab's width on both sides and stands
// out from the tab, open or not.
TEST_F(Layout, TheThemeTabsLabelsFitTheirTabsAndStandOut) {
  p.MakeMusic();
  p.rt().OpenScene("Theme");
  p.Frames(1);
  for (const char* name : {"Fruit Tab", "Background Tab"}) {
    Object* tab = p.rt().FindByName(name);
    ASSERT_NE(tab, nullptr) << name;
    Object* label = tab->FindChild("Label");
    ASSERT_NE(label, nullptr) << name;
    for (int open = 0; open < 2; ++open) {
      Text& text = *label->Get<Text>();
      const Frame with = Draw();
      const std::string shown = text.text;
      text.text.clear();
      const Frame without = Draw();
      text.text = shown;
      int left = kWidth, right = -1;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (!(with[static_cast<std::size_t>(y) * kWidth + x] == without[static_cast<std::size_t>(y) * kWidth + x])) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      const Rect r = tab->ScreenRect();
      ASSERT_GE(right, left) << name << " draws its label";
      EXPECT_GE(left, r.x + r.w / 10) << name << ": " << shown;
      EXPECT_LE(right, r.x + r.w * 9 / 10) << name << ": " << shown;
      const Standout ink = Measure(with, without);
      EXPECT_GE(ink.contrast, kLegible) << name << (open ? " opened" : "");
      p.TapElement(tab);
      p.Frames(1);
    }
  }
}

// ---- fruit kinds ---------------------------------------------------------------------------

// A set's twelve pictures laid out in a grid of 3 x 4 over a backdrop, drawn through the
// game's own loader and renderer.
constexpr float kFruitSize = 3.2f;  // world units, about the size of a fruit in a glass
constexpr int kHalf = 64;           // pixels either side of a picture's centre
int ColumnX(int i) { return 540 + static_cast<int>(std::lround(38.4 * (-7 + 7 * (i % 3)))); }
int RowY(int i) { return 960 - static_cast<int>(std::lround(38.4 * (14 - 6 * (i / 3) - 5))); }

struct Picture {
  std::vector<float> alpha;  // (2 kHalf)^2, row by row
  std::vector<Color> over;   // the picture over the background
};

class FruitSets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempFolder;
    for (auto [name, c] : {std::pair{"black", Color{0, 0, 0, 255}}, {"white", Color{255, 255, 255, 255}}}) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
      IMG_SavePNG(s, (dir->path / (std::string(name) + ".png")).string().c_str());
      SDL_FreeSurface(s);
    }
    sets = new std::map<std::string, std::vector<Picture>>;
  }
  static void TearDownTestSuite() {
    delete sets;
    delete dir;
  }

  // The grid of set n over a backdrop picture.
  std::vector<std::vector<Color>> Grid(int n, const std::string& backdrop) {
    test::Headless h;
    h.rt().catalog().AddPicture("test/black", dir->path / "black.png");
    h.rt().catalog().AddPicture("test/white", dir->path / "white.png");
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Backdrop"}, {"position", {0, 5, 5}},
                       {"components", {{{"type", "Sprite"}, {"picture", backdrop}, {"size", {28.125, 50}}}}}});
    for (int i = 0; i < 12; ++i)
      objects.push_back({{"name", kKinds[i]}, {"position", {-7 + 7 * (i % 3), 14 - 6 * (i / 3), 0}},
                         {"components", {{{"type", "Sprite"},
                                          {"picture", "Fruit/fruit" + std::to_string(n) + "/" + kKinds[i]},
                                          {"size", {kFruitSize, kFruitSize}}}}}});
    h.OpenInline("Grid", {{"objects", objects}});
    h.Frames(1);
    SdlRenderer r{SdlRenderer::Target::Offscreen};
    r.Draw(h.rt());
    std::vector<std::vector<Color>> out(12);
    for (int i = 0; i < 12; ++i)
      for (int y = RowY(i) - kHalf; y < RowY(i) + kHalf; ++y)
        for (int x = ColumnX(i) - kHalf; x < ColumnX(i) + kHalf; ++x) out[i].push_back(r.PixelAt(x, y));
    return out;
  }
  // Set n over a background, with each picture's coverage found from its grid over black
  // and over white.
  std::vector<Picture> Set(int n, const std::string& background) {
    const std::string key = std::to_string(n) + "/" + background;
    auto found = sets->find(key);
    if (found != sets->end()) return found->second;
    const auto black = Grid(n, "test/black"), white = Grid(n, "test/white"), over = Grid(n, "background/" + background);
    std::vector<Picture> out(12);
    for (int i = 0; i < 12; ++i) {
      out[i].over = over[i];
      for (std::size_t k = 0; k < over[i].size(); ++k) {
        const Color b = black[i][k], w = white[i][k];
        const double seen = ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / (3 * 255.0);
        out[i].alpha.push_back(static_cast<float>(std::clamp(1 - seen, 0.0, 1.0)));
      }
    }
    return (*sets)[key] = out;
  }

  static test::TempFolder* dir;
  static std::map<std::string, std::vector<Picture>>* sets;
};
test::TempFolder* FruitSets::dir = nullptr;
std::map<std::string, std::vector<Picture>>* FruitSets::sets = nullptr;

// The colour most of a picture is painted in: of its opaque pixels at least 6 pixels inside
// its silhouette (away from outlines and rims), those within 12 units (CIE76) of the fullest
// cell of a 10-unit Lab grid, averaged.
Lab MainColour(const Picture& pic) {
  constexpr int kSide = 2 * kHalf, kInside = 6;
  auto inside = [&](int x, int y) {
    for (int dy = -kInside; dy <= kInside; ++dy)
      for (int dx = -kInside; dx <= kInside; ++dx) {
        const int u = x + dx, v = y + dy;
        if (u < 0 || v < 0 || u >= kSide || v >= kSide || pic.alpha[static_cast<std::size_t>(v) * kSide + u] < 0.95f)
          return false;
      }
    return true;
  };
  std::vector<Lab> labs;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (inside(x, y)) labs.push_back(ToLab(pic.over[static_cast<std::size_t>(y) * kSide + x]));
  std::map<std::array<int, 3>, int> cells;
  auto cell = [](const Lab& l) {
    return std::array<int, 3>{static_cast<int>(std::floor(l.L / 10)), static_cast<int>(std::floor(l.a / 10)),
                              static_cast<int>(std::floor(l.b / 10))};
  };
  for (const Lab& l : labs) ++cells[cell(l)];
  if (cells.empty()) return {};
  const auto fullest = std::max_element(cells.begin(), cells.end(),
                                        [](const auto& x, const auto& y) { return x.second < y.second; })->first;
  const Lab centre{fullest[0] * 10 + 5.0, fullest[1] * 10 + 5.0, fullest[2] * 10 + 5.0};
  Lab sum;
  int n = 0;
  for (const Lab& l : labs)
    if (std::hypot(l.L - centre.L, l.a - centre.a, l.b - centre.b) <= 12) {
      sum.L += l.L, sum.a += l.a, sum.b += l.b;
      ++n;
    }
  return n ? Lab{sum.L / n, sum.a / n, sum.b / n} : centre;
}

// How much two silhouettes overlap, laid one on the other: shared area over joint area.
double Overlap(const Picture& x, const Picture& y) {
  int both = 0, either = 0;
  for (std::size_t k = 0; k < x.alpha.size(); ++k) {
    const bool in1 = x.alpha[k] >= 0.5f, in2 = y.alpha[k] >= 0.5f;
    both += in1 && in2;
    either += in1 || in2;
  }
  return either ? static_cast<double>(both) / either : 1;
}

constexpr double kColoursApart = 20;   // CIEDE2000 between two kinds' main colours
constexpr double kShapesApart = 0.75;  // at most this overlap where the colours are close

TEST_F(FruitSets, EveryTwoKindsOfASetAreToldApartOnEveryBackground) {
  for (int n = 1; n <= 9; ++n)
    for (const char* background : kBackgrounds) {
      const auto set = Set(n, background);
      for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j) {
          const double dE = DeltaE2000(MainColour(set[i]), MainColour(set[j]));
          const double overlap = Overlap(set[i], set[j]);
          EXPECT_TRUE(dE >= kColoursApart || overlap <= kShapesApart)
              << "fruit" << n << " on " << background << ": " << kKinds[i] << " and " << kKinds[j]
              << " differ by " << dE << " in colour and overlap " << overlap;
        }
    }
}

// How far two sets' looks lie apart: over the twelve kinds, the mean Lab distance (CIE76)
// between the two pictures of a kind pixel by pixel, on the pixels either covers.
double LookDistance(const std::vector<Picture>& x, const std::vector<Picture>& y) {
  double total = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    double sum = 0;
    int n = 0;
    for (std::size_t k = 0; k < x[i].over.size(); ++k) {
      if (x[i].alpha[k] < 0.5f && y[i].alpha[k] < 0.5f) continue;
      const Lab p = ToLab(x[i].over[k]), q = ToLab(y[i].over[k]);
      sum += std::hypot(p.L - q.L, p.a - q.a, p.b - q.b);
      ++n;
    }
    total += n ? sum / n : 0;
  }
  return total / static_cast<double>(x.size());
}

// The closest two sets lie about 17 apart; a set made as a recolouring or near-copy of
// another comes out far below.
constexpr double kLooksApart = 15;

TEST_F(FruitSets, EverySetLooksUnlikeEveryOther) {
  for (int a = 1; a <= 9; ++a)
    for (int b = a + 1; b <= 9; ++b)
      EXPECT_GE(LookDistance(Set(a, "default"), Set(b, "default")), kLooksApart) << "fruit" << a << " and fruit" << b;
}

std::string BackgroundName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }
INSTANTIATE_TEST_SUITE_P(Backgrounds, Legibility, ::testing::ValuesIn(kBackgrounds), BackgroundName);

}  // namespace
}  // namespace fg
