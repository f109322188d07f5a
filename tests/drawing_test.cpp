// Drawing offscreen: what ends up in front, where and in which colour; text placement;
// pictures the catalog does not know; and a screenshot of the showcase scene.
//
// Sections: order and place (z, screens, sizes, tints, particles); text; frames and shades;
// pictures read (side by side, unreadable ones); screenshots.
#include <gtest/gtest.h>


#include <cstring>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include <set>

#include "engine/particles.h"
#include "engine/pictures.h"
#include "engine/screen.h"
#include "fixture.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

using nlohmann::json;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kYellow{255, 255, 0, 255};

std::string Show(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Compares channel by channel and leaves alpha out, which is why Show does not print it either.
// The bound is included: Near takes 252 for 255 but not 251.
bool NearBy(Color a, Color b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
bool Near(Color a, Color b) { return NearBy(a, b, 3); }

// How many rows of two ARGB pictures of one size differ.
int RowsThatDiffer(const SDL_Surface* a, const SDL_Surface* b) {
  // Both pictures must have four bytes a pixel, and b must be at least as large as a, whose size
  // sets the loops. Rows are found by each surface's own pitch and compared over the pixels alone,
  // so padding at a row's end does not count.
  int differ = 0;
  for (int y = 0; y < a->h; ++y)
    differ += std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                          static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0;
  return differ;
}

// Writes a small PNG of one colour.
void WritePng(const std::filesystem::path& file, Color c) {
  // ASSERT in a helper leaves the helper, not the test, and needs it to return void; a test that
  // goes on after such a failure may lack its picture file.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// gtest builds this fixture anew for each test, so the renderer starts without pictures or texts
// cached by another test. Members are destroyed in reverse order, the renderer before the game it
// drew.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // substr(5) drops "test/", so test/red is the catalog name and red.png the file. A white
    // picture shows exactly its tint, which makes the expected pixels easy to work out.
    for (auto [name, color] : {std::pair{"test/red", kRed}, {"test/blue", kBlue}, {"test/white", Color::White()}}) {
      const auto file = dir.path / (std::string(name).substr(5) + ".png");
      WritePng(file, color);
      h.rt().catalog().AddPicture(name, file);
    }
  }
  Color At(int x, int y) const { return renderer.PixelAt(x, y); }
  void Draw() { renderer.Draw(h.rt()); }

  test::Headless h;
  test::TempFolder dir;
  SdlRenderer renderer{SdlRenderer::Target::Offscreen};
};

struct ZCase {
  const char* what;
  // A JSON list, put after "objects": by the test. The sprites overlap at world (0, 5), which is
  // screen pixel (540, 960).
  const char* objects;  // two sprites over the screen's centre
  Color front;
};
void PrintTo(const ZCase& c, std::ostream* os) { *os << c.what; }


// ---------------------------------------------------------------- order and place

class DrawingOrder : public Drawing, public ::testing::WithParamInterface<ZCase> {};

TEST_P(DrawingOrder, SmallerZIsDrawnInFrontAndTiesGoByHierarchyOrder) {
  const ZCase& c = GetParam();
  h.OpenInline("Z", json::parse(std::string(R"({"objects": )") + c.objects + "}"));
  Draw();
  EXPECT_PRED2(Near, At(540, 960), c.front) << Show(At(540, 960));
  // Both sprites count as drawn although one hides the other, so the front colour was won against
  // a sprite that was really there.
  EXPECT_EQ(renderer.stats().sprites, 2);
}

// Joins adjacent string literals into one JSON object, so name and picture must be literals; z is
// turned into text as written, and -1 arrives as -1.
#define SPRITE(name, picture, z) \
  R"({"name": ")" name R"(", "position": [0, 5, )" #z R"(], "components": [{"type": "Sprite", "picture": ")" picture R"(", "size": [2, 2]}]})"

// The front sprite is listed last in one case and first in others, so list order alone cannot
// explain the result. With equal z, B follows A and the child follows its parent, and the later
// one covers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingOrder,
    ::testing::Values(ZCase{"blue nearer", "[" SPRITE("A", "test/red", 1) ", " SPRITE("B", "test/blue", -1) "]", kBlue},
                      ZCase{"red nearer", "[" SPRITE("A", "test/red", -1) ", " SPRITE("B", "test/blue", 1) "]", kRed},
                      ZCase{"red nearer though listed first",
                            "[" SPRITE("A", "test/red", -3) ", " SPRITE("B", "test/blue", 2) "]", kRed},
                      ZCase{"a tie goes to the later one",
                            "[" SPRITE("A", "test/red", 0) ", " SPRITE("B", "test/blue", 0) "]", kBlue},
                      ZCase{"a tie goes to the child",
                            R"([{"name": "P", "position": [0, 5, 0], "components": [{"type": "Sprite", "picture": "test/blue", "size": [2, 2]}],
                                "children": [{"name": "C", "components": [{"type": "Sprite", "picture": "test/red", "size": [2, 2]}]}]}])",
                            kRed}),
    test::NameByWhat);
#undef SPRITE

TEST_F(Drawing, ASpriteIsStretchedToItsSizeAroundItsWorldPosition) {
  // 4 x 2 units at (-5, 10): 153.6 x 76.8 pixels around (348, 768).
  h.OpenInline("S", json::parse(R"({"objects": [{"name": "S", "position": [-5, 10, 0],
      "components": [{"type": "Sprite", "picture": "test/white", "size": [4, 2], "color": [0, 255, 0, 255]}]}]})"));
  Draw();
  // A unit is 38.4 pixels here and world (0, 5) is the screen's centre, with y growing upwards: x
  // = 540 - 5 * 38.4 = 348, y = 960 - 5 * 38.4 = 768.
  const Vec2 c = h.rt().WorldToScreen({-5, 10});
  EXPECT_EQ(c, (Vec2{348, 768}));
  // The sprite reaches from 271.2 to 424.8 across and from 729.6 to 806.4 down. Apart from the
  // centre, the probes lie three to four pixels to either side of these edges: 275 is in, 268 is
  // out.
  for (auto [x, y, inside] : {std::tuple{348, 768, true}, {275, 733, true}, {421, 803, true}, {268, 768, false},
                              {428, 768, false}, {348, 726, false}, {348, 810, false}})
    EXPECT_PRED2(Near, At(x, y), inside ? kGreen : kBlack) << x << ", " << y << ": " << Show(At(x, y));
}

TEST_F(Drawing, ScreensCoverTheWorldInAscendingOrderAndChildrenCoverParents) {
  // Green covers 150 to 350 and Blue 100 to 300 both ways, so they overlap at (200, 200). Yellow's
  // rect counts from its parent's corner and lies at 110 to 140. The red world sprite is wider and
  // taller than the frame, so red shows where no element is drawn, as at Hidden's place.
  h.OpenInline("Screens", json::parse(R"({"objects": [
    {"name": "World", "position": [0, 5, 0], "components": [{"type": "Sprite", "picture": "test/red", "size": [40, 60]}]},
    {"name": "A", "components": [{"type": "Screen", "order": 2}], "children": [
      {"name": "Green", "rect": [150, 150, 200, 200], "components": [{"type": "Image", "color": [0, 255, 0, 255]}]},
      {"name": "Hidden", "active": false, "rect": [500, 500, 100, 100], "components": [{"type": "Image", "color": [255, 0, 255, 255]}]}]},
    {"name": "B", "components": [{"type": "Screen", "order": 1}], "children": [
      {"name": "Blue", "rect": [100, 100, 200, 200], "components": [{"type": "Image", "color": [0, 0, 255, 255]}], "children": [
        {"name": "Yellow", "rect": [10, 10, 30, 30], "components": [{"type": "Image", "color": [255, 255, 0, 255]}]}]}]}]})"));
  Draw();
  EXPECT_PRED2(Near, At(120, 120), kYellow) << Show(At(120, 120));
  EXPECT_PRED2(Near, At(200, 200), kGreen) << Show(At(200, 200));
  EXPECT_PRED2(Near, At(120, 280), kBlue) << Show(At(120, 280));
  EXPECT_PRED2(Near, At(550, 550), kRed) << "hidden elements draw nothing: " << Show(At(550, 550));
  // Order 3 now beats A's 2. The next Draw must pick up the change without the scene being opened
  // again.
  h.Named("B")->Get<Screen>()->order = 3;
  Draw();
  EXPECT_PRED2(Near, At(200, 200), kBlue) << Show(At(200, 200));
}

TEST_F(Drawing, ColoursTintPicturesAndAlphaBlends) {
  // A tint multiplies the picture: white times red is red. White at alpha 128 over black gives 255
  // * 128 / 255 = 128, with 2 allowed for rounding, and alpha 0 leaves the black as it was.
  h.OpenInline("Tint", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Tinted", "rect": [0, 0, 100, 100], "components": [{"type": "Image", "picture": "test/white", "color": [255, 0, 0, 255]}]},
      {"name": "Half", "rect": [200, 0, 100, 100], "components": [{"type": "Image", "color": [255, 255, 255, 128]}]},
      {"name": "Clear", "rect": [400, 0, 100, 100], "components": [{"type": "Image", "color": [255, 255, 255, 0]}]}]}]})"));
  Draw();
  EXPECT_PRED2(Near, At(50, 50), kRed) << Show(At(50, 50));
  EXPECT_PRED3(NearBy, At(250, 50), (Color{128, 128, 128, 255}), 2) << Show(At(250, 50));
  EXPECT_PRED2(Near, At(450, 50), kBlack) << Show(At(450, 50));
}

TEST_F(Drawing, AnElementsTextIsDrawnOverItsImageWhateverTheirOrder) {
  // The Text stands before the Image in the component list; drawn in that order, the image would
  // hide it.
  h.OpenInline("Label", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Button", "rect": [0, 0, 1080, 400], "components": [
        {"type": "Text", "text": "OK", "fontSize": 300, "color": [255, 255, 255, 255]},
        {"type": "Image", "color": [200, 0, 0, 255]}]}]}]})"));
  Draw();
  // A grid of 270 by 100 samples counts the two pure colours; blended pixels at the letters' edges
  // mostly fall in neither count. The bounds are loose, so the exact shape of the letters hardly
  // matters.
  int white = 0, red = 0;
  for (int y = 0; y < 400; y += 4)
    for (int x = 0; x < 1080; x += 4) {
      white += Near(At(x, y), Color::White());
      red += Near(At(x, y), Color{200, 0, 0, 255});
    }
  EXPECT_GT(white, 500) << "the text shows";
  EXPECT_GT(red, white) << "on the image";
}

TEST_F(Drawing, APictureNameTheCatalogDoesNotKnowDrawsNothing) {
  h.OpenInline("Unknown", json::parse(R"({"objects": [
    {"name": "Sprite", "position": [0, 5, 0], "components": [{"type": "Sprite", "size": [10, 10]}]},
    {"name": "Path", "position": [0, -5, 0], "components": [{"type": "Sprite", "size": [10, 10]}]},
    {"name": "Fx", "position": [5, 5, 0], "components": [{"type": "ParticleEffect", "burst": 3, "size": 3, "spread": 0, "speed": 0}]},
    {"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Image", "rect": [0, 0, 1080, 300], "components": [{"type": "Image"}]}]}]})"));
  // An absolute path to a packaged file, so a renderer that took the name for a path could find
  // and draw it. The names are set on the open components, and the scene's loading has no part in
  // the check.
  const std::string real = (h.rt().catalog().assetDir() / "pictures/ui/glass.png").string();
  h.Named("Sprite")->Get<Sprite>()->SetPicture({"pictures/ui/glass.png"});
  h.Named("Path")->Get<Sprite>()->SetPicture({real});
  h.Named("Image")->Get<Image>()->SetPicture("no/such/picture");
  auto* fx = h.Named("Fx")->Get<ParticleEffect>();
  fx->pictures = {{"../pictures/ui/sparkle.png"}};
  fx->Play();
  Draw();
  EXPECT_EQ(renderer.cachedPictures(), 0u) << "no name became a file path";
  EXPECT_EQ(renderer.stats().sprites, 0);
  EXPECT_EQ(renderer.stats().images, 0);
  EXPECT_EQ(renderer.stats().missing, 6);  // two sprites, one image, three particles
  std::set<std::tuple<int, int, int>> seen;
  for (int y = 5; y < 1920; y += 50)
    for (int x = 5; x < 1080; x += 50) {
      const Color c = At(x, y);
      seen.insert({c.r, c.g, c.b});
    }
  EXPECT_EQ(seen, (std::set<std::tuple<int, int, int>>{{0, 0, 0}}));
}

TEST_F(Drawing, ParticlesAreDrawnAtTheirEffectsPlace) {
  // Sizes follow the place: 2 in the world is 76.8 pixels, while 40 on a screen is 40 pixels,
  // spanning 180 to 220 around the rect's centre (200, 200), so row 225 stays black. No frame is
  // run between Play and Draw, so the bursts of 4 and 2 are still complete.
  h.OpenInline("Fx", json::parse(R"({"objects": [
    {"name": "World", "position": [0, 5, 0], "components": [{"type": "ParticleEffect", "burst": 4, "speed": 0, "size": 2,
        "startColor": [0, 255, 0, 255]}]},
    {"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "OnScreen", "rect": [100, 100, 200, 200], "components": [{"type": "ParticleEffect", "burst": 2, "speed": 0,
          "size": 40, "startColor": [0, 0, 255, 255], "pictures": ["test/white"]}]}]}]})"));
  h.Named("World")->Get<ParticleEffect>()->Play();
  h.Named("OnScreen")->Get<ParticleEffect>()->Play();
  Draw();
  EXPECT_EQ(renderer.stats().particles, 6);
  EXPECT_PRED2(Near, At(540, 960), kGreen) << Show(At(540, 960));
  EXPECT_PRED2(Near, At(200, 200), kBlue) << Show(At(200, 200));
  EXPECT_PRED2(Near, At(200, 225), kBlack) << "20 pixels from the centre is outside: " << Show(At(200, 225));
}

// The columns and rows of a band of the picture that are not black.
struct Ink {
  // The limits start crossed over, so the first pixel found sets all four. A `right` still at -1
  // means that nothing was drawn.
  int left = 10000, right = -1, top = 10000, bottom = -1;
  Color brightest{0, 0, 0, 255};
};

// Looks at rows y0 up to but not including y1, over the frame's full width, and expects a black
// background. Sums below 60 are dropped as the faint rim of smoothed letters. The brightest pixel
// stands for the text's own colour, since the rim is a darker mix with black.
Ink InkIn(const SdlRenderer& r, int y0, int y1) {
  Ink ink;
  int best = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < 1080; ++x) {
      const Color c = r.PixelAt(x, y);
      const int sum = c.r + c.g + c.b;
      if (sum < 60) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      if (sum > best) {
        best = sum;
        ink.brightest = c;
      }
    }
  return ink;
}

// ---------------------------------------------------------------- text

class TextAlignment : public Drawing, public ::testing::WithParamInterface<const char*> {};

TEST_P(TextAlignment, IsAlignedInItsRectAndCentredVertically) {
  const std::string align = GetParam();
  json doc = json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Label", "rect": [100, 800, 880, 200], "components": [{"type": "Text", "text": "Fruit", "fontSize": 80,
        "color": [255, 213, 74, 255]}]}]}]})");
  doc["objects"][0]["children"][0]["components"][0]["align"] = align;
  h.OpenInline("Text", doc);
  Draw();
  // The rect runs from 100 to 980 across, middle 540, and from 800 to 1000 down, middle 900. The
  // band is 100 rows larger above and below, so text that leaves the rect is measured and not cut
  // off.
  const Ink ink = InkIn(renderer, 700, 1100);
  ASSERT_GE(ink.right, 0) << "no text drawn";
  EXPECT_EQ(renderer.stats().texts, 1);
  EXPECT_PRED3(NearBy, ink.brightest, (Color{255, 213, 74, 255}), 4) << Show(ink.brightest);
  EXPECT_GE(ink.top, 800);
  EXPECT_LT(ink.bottom, 1000);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 900, 20);
  if (align == "left") {
    EXPECT_NEAR(ink.left, 100, 10);
  } else if (align == "right") {
    EXPECT_NEAR(ink.right, 980, 10);
  } else {
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 540, 6);
  }
  EXPECT_LT(ink.right - ink.left, 400) << "one short line";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextAlignment,
                         ::testing::Values("left", "center", "right"),
                         [](const auto& info) { return std::string(info.param); });

// A label such as "Used    " carries blanks after its word: centred, the word sits in the middle
// as it would without them; aligned right, the blanks keep their room.
TEST_F(Drawing, CentredTextIsCentredOnItsWordsWithoutTheBlanksAfterThem) {
  h.OpenInline("Blanks", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Label", "rect": [100, 800, 880, 200], "components": [{"type": "Text", "text": "Used", "fontSize": 80}]}]}]})"));
  Text* label = h.Named("Label")->Get<Text>();
  Draw();
  const Ink bare = InkIn(renderer, 700, 1100);
  ASSERT_GE(bare.right, 0) << "no text drawn";
  label->text = "Used    ";
  Draw();
  const Ink padded = InkIn(renderer, 700, 1100);
  EXPECT_NEAR((padded.left + padded.right) / 2.0, 540, 6);
  EXPECT_EQ(padded.left, bare.left);
  EXPECT_EQ(padded.right, bare.right);

  label->align = "right";
  Draw();
  const Ink right = InkIn(renderer, 700, 1100);
  // The rect ends at 980. The ink must stop more than 60 pixels before it, where the four blanks
  // are.
  EXPECT_LT(right.right, 980 - 60) << "four blanks still take their room at the right";
}

TEST_F(Drawing, LongTextWrapsToItsRectWidth) {
  // The rect spans 390 to 690 across and 700 to 1200 down, so the block must stay within 300
  // pixels and centre on 950. Ink taller than 120 pixels, three times the font size, is too tall
  // for a single line.
  h.OpenInline("Wrap", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Label", "rect": [390, 700, 300, 500], "components": [{"type": "Text",
        "text": "Sort every fruit into its own glass", "fontSize": 40, "bold": false}]}]}]})"));
  Draw();
  const Ink ink = InkIn(renderer, 600, 1300);
  EXPECT_GE(ink.left, 390);
  EXPECT_LE(ink.right, 690);
  EXPECT_GT(ink.bottom - ink.top, 3 * 40) << "several lines";
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 950, 25);
}

TEST_F(Drawing, TextTexturesAreKeptWhileUsedAndLetGoLater) {
  h.OpenInline("Cache", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Label", "rect": [0, 0, 1080, 200], "components": [{"type": "Text", "text": "5"}]}]}]})"));
  Text* label = h.Named("Label")->Get<Text>();
  Draw();
  Draw();
  EXPECT_EQ(renderer.cachedTexts(), 1u);
  label->text = "4";
  Draw();
  EXPECT_EQ(renderer.cachedTexts(), 2u);
  // The old text may stay for some frames, as the count of 2 shows, but must be gone 400 frames
  // later; a renderer that keeps unused texts longer needs a larger number here.
  for (int i = 0; i < 400; ++i) Draw();
  EXPECT_EQ(renderer.cachedTexts(), 1u) << "the countdown's old digit is let go";
}

// ---------------------------------------------------------------- frames and shades

// Every frame comes out as the same frame drawn by a renderer that never drew before: nothing
// of the frame before shows, whether its first sprite covers the picture (and nothing is
// cleared under it), falls short, is see-through or is flipped; offscreen, in a window of
// the game's shape, and in a wider one with bars beside the picture.
TEST_F(Drawing, EachFrameShowsNothingOfTheFrameBefore) {
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  h.OpenInline("Back", json::parse(R"({"objects": [
    {"name": "Back", "position": [0, 5, 10], "components": [{"type": "Sprite", "picture": "test/red", "size": [28.2, 50.1]}]},
    {"name": "Spot", "position": [3, 8, 0], "components": [{"type": "Sprite", "picture": "test/white", "size": [2, 2]}]}]})"));
  Sprite* back = h.Named("Back")->Get<Sprite>();
  struct Case {
    const char* what;
    const char* picture;
    Vec2 size;
    Color tint;
  };
  // At 38.4 pixels a unit, 28.2 by 50.1 makes 1082.9 by 1923.8 pixels and covers the 1080 by 1920
  // frame. 28.1 makes 1079.0 and falls just short, and 49.0 makes 1881.6, leaving about 19 rows
  // free at the top and at the bottom. A negative width mirrors the picture.
  const Case cases[] = {
      {"covering", "test/blue", {28.2f, 50.1f}, Color::White()},
      {"a pixel short on the right", "test/blue", {28.1f, 50.1f}, Color::White()},
      {"covering, tinted", "test/white", {28.2f, 50.1f}, {40, 200, 90, 255}},
      {"see-through", "test/blue", {28.2f, 50.1f}, {255, 255, 255, 128}},
      {"flipped", "test/blue", {-28.2f, 50.1f}, Color::White()},
      {"short at the top", "test/blue", {28.2f, 49.0f}, Color::White()},
  };
  // Width 0 selects the constructor without a size. In the 640 x 960 window the game's 9:16
  // picture takes 540 columns, leaving 100 for the bars.
  struct Target {
    const char* what;
    SdlRenderer::Target kind;
    int w, h;
  } targets[] = {{"offscreen", SdlRenderer::Target::Offscreen, 0, 0},
                 {"a 540 x 960 window", SdlRenderer::Target::Window, 540, 960},
                 {"a 640 x 960 window", SdlRenderer::Target::Window, 640, 960}};
  for (const Target& t : targets) {
    // Back to the first look for each target, since the cases of the target before changed the
    // sprite and hid the spot.
    back->SetPicture(PictureRef{"test/red"});
    back->size = {28.2f, 50.1f};
    back->color = Color::White();
    h.Named("Spot")->SetActive(true);
    SdlRenderer r = t.w ? SdlRenderer(t.kind, t.w, t.h) : SdlRenderer(t.kind);
    r.Draw(h.rt());  // red all over, and a white spot
    h.Named("Spot")->SetActive(false);
    // `r` goes on from case to case, so the frame before is red with a white spot for the first
    // case and the previous case's picture after that. `fresh` has no frame before.
    for (const Case& c : cases) {
      back->SetPicture(PictureRef{c.picture});
      back->size = c.size;
      back->color = c.tint;
      r.Draw(h.rt());
      SdlRenderer fresh = t.w ? SdlRenderer(t.kind, t.w, t.h) : SdlRenderer(t.kind);
      fresh.Draw(h.rt());
      // Compared inside EXPECT_TRUE, so a failure prints the case and not two frames of pixels.
      EXPECT_TRUE(test::ShownPixels(r.sdl()) == test::ShownPixels(fresh.sdl())) << t.what << ", " << c.what;
    }
  }
}

// Translucent colour fills (screen shades) are laid over the frame with exactly the pixels
// SDL's own software fill gives, edges and all.
TEST_F(Drawing, ShadesBlendAsSdlsOwnFillDoes) {
  struct Shade {
    SDL_FRect rect;
    Color color;
  };
  // Alphas 1 and 254 sit next to the ends of the range, where a rounding unlike SDL's would show.
  // The first shade lies under the others, so both frames must lay them on in the order of this
  // list.
  const Shade shades[] = {
      {{0, 0, 1080, 1920}, {0, 0, 0, 153}},          // the whole screen
      {{10.5f, 20.7f, 500.3f, 300.9f}, {255, 128, 10, 77}},  // cut to whole pixels
      {{-20.2f, 1800.6f, 300, 400}, {30, 200, 90, 1}},        // partly off the screen
      {{5, 5, 0.4f, 0.4f}, {255, 255, 255, 254}},             // less than a pixel: one pixel
      {{700, 900, 200, 100}, {12, 34, 56, 255}},              // opaque
  };
  json ui = json::array();
  ui.push_back(json::parse(
      R"({"name": "Back", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "picture": "background/default"}]})"));
  for (std::size_t i = 0; i < std::size(shades); ++i) {
    const Shade& s = shades[i];
    ui.push_back({{"name", "Shade" + std::to_string(i)},
                  {"rect", {s.rect.x, s.rect.y, s.rect.w, s.rect.h}},
                  {"components", {{{"type", "Image"}, {"color", {s.color.r, s.color.g, s.color.b, s.color.a}}}}}});
  }
  h.OpenInline("Shades", json{{"objects", {{{"name", "Ui"}, {"components", {{{"type", "Screen"}}}}, {"children", ui}}}}});
  Draw();
  // Points into `renderer`, which draws nothing more in this test; the second frame comes from
  // `bare`, so these pixels stay.
  const SDL_Surface* shaded = renderer.surface();

  // The same frame without the shades, then SDL's software renderer lays them on.
  SdlRenderer bare{SdlRenderer::Target::Offscreen};
  for (std::size_t i = 0; i < std::size(shades); ++i) h.Named("Shade" + std::to_string(i))->SetActive(false);
  bare.Draw(h.rt());
  // A copy, so that `bare` keeps the unshaded frame for the last comparison.
  SDL_Surface* expected = SDL_ConvertSurfaceFormat(bare.surface(), SDL_PIXELFORMAT_ARGB8888, 0);
  ASSERT_NE(expected, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(expected);
  ASSERT_NE(sdl, nullptr) << SDL_GetError();
  // A new SDL renderer does not blend; without this line the shades would be written over the
  // pixels.
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  for (const Shade& s : shades) {
    SDL_SetRenderDrawColor(sdl, s.color.r, s.color.g, s.color.b, s.color.a);
    SDL_RenderFillRectF(sdl, &s.rect);
  }
  // SDL may queue its draw calls, and the pixels of `expected` are certain to be written only
  // after the flush.
  SDL_RenderFlush(sdl);
  EXPECT_EQ(RowsThatDiffer(expected, shaded), 0) << "rows that differ";
  // One pitch of bytes is the top row, which the first shade covers. If SDL had laid nothing on
  // `expected`, the row would still be equal and this check would fail.
  EXPECT_NE(std::memcmp(expected->pixels, bare.surface()->pixels, static_cast<std::size_t>(expected->pitch)), 0)
      << "the shade darkens the top row";
  // This renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(expected);
}

// ---------------------------------------------------------------- pictures read

// The pictures a frame draws for the first time are read side by side; they must come out
// exactly as when each is read on its own, and a file that cannot be read spoils no other.
TEST_F(Drawing, PicturesReadTogetherLookAsReadOneByOne) {
  // gone.png is not written, so its read fails: one picture missing and four images drawn.
  h.rt().catalog().AddPicture("test/broken", dir.path / "gone.png");
  h.OpenInline("Many", json::parse(R"({"objects": [
    {"name": "Ui", "components": [{"type": "Screen"}], "children": [
      {"name": "Back", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "picture": "background/default"}]},
      {"name": "Play", "rect": [100, 300, 880, 260], "components": [{"type": "Image", "picture": "button/green"}]},
      {"name": "Banner", "rect": [40, 700, 1000, 300], "components": [{"type": "Image", "picture": "panel/banner"}]},
      {"name": "Broken", "rect": [0, 1100, 300, 300], "components": [{"type": "Image", "picture": "test/broken"}]},
      {"name": "Glass", "rect": [400, 1100, 240, 800], "components": [{"type": "Image", "picture": "glass"}]}]}]})"));
  Draw();
  EXPECT_EQ(renderer.stats().missing, 1);
  EXPECT_EQ(renderer.stats().images, 4);
  const SDL_Surface* together = renderer.surface();

  // The same frame from a renderer that met the pictures one frame at a time.
  SdlRenderer alone{SdlRenderer::Target::Offscreen};
  Object* ui = h.Named("Ui");
  // Frame 1 shows Back alone and frame 5 all five, so `alone` meets one new picture per frame. Its
  // last frame has the same elements as the one from `renderer` and is the one compared.
  for (std::size_t shown = 1; shown <= ui->childCount(); ++shown) {
    for (std::size_t i = 0; i < ui->childCount(); ++i) ui->child(i)->SetActive(i < shown);
    alone.Draw(h.rt());
  }
  const SDL_Surface* oneByOne = alone.surface();
  ASSERT_EQ(together->pitch, oneByOne->pitch);
  EXPECT_EQ(RowsThatDiffer(together, oneByOne), 0) << "rows that differ";
  EXPECT_EQ(renderer.cachedPictures(), alone.cachedPictures());
}

// Pictures that cannot be read are told in the order the frame draws them, however their
// reads end: a frame with a large picture read among them, again and again.
TEST_F(Drawing, PicturesThatCannotBeReadAreToldInTheOrderDrawn) {
  std::string ui = R"({"name": "Back", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "picture": "background/default"}]})";
  // Not in alphabetical order, so a list sorted by name would not pass for the order drawn. The
  // banner, a readable picture, comes between the second and the third.
  const char* names[] = {"test/zeta", "test/alpha", "test/mu", "test/beta"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    h.rt().catalog().AddPicture(names[i], dir.path / ("gone" + std::to_string(i) + ".png"));
    ui += std::string(R"(, {"name": "P)") + std::to_string(i) + R"(", "rect": [)" + std::to_string(100 * i) +
          R"(, 100, 90, 90], "components": [{"type": "Image", "picture": ")" + names[i] + R"("}]})";
    if (i == 1) ui += R"(, {"name": "Banner", "rect": [40, 700, 1000, 300], "components": [{"type": "Image", "picture": "panel/banner"}]})";
  }
  h.OpenInline("Gone", json::parse(R"({"objects": [{"name": "Ui", "components": [{"type": "Screen"}], "children": [)" +
                                   ui + "]}]}"));
  // Reads that run side by side can end in a different order each time, so one run proves little.
  // A new renderer each time has to read the files afresh.
  for (int run = 0; run < 20; ++run) {
    ClearRecentLogLines();
    SdlRenderer fresh{SdlRenderer::Target::Offscreen};
    fresh.Draw(h.rt());
    EXPECT_EQ(fresh.stats().missing, 4);
    std::vector<std::string> told;
    // The text is cut at " (", so what follows there is not under test; a line without it is kept
    // whole.
    for (const LogLine& line : RecentLogLines())
      if (line.level == LogLevel::Warning) told.push_back(line.text.substr(0, line.text.find(" (")));
    EXPECT_EQ(told, (std::vector<std::string>{"cannot read picture test/zeta", "cannot read picture test/alpha",
                                              "cannot read picture test/mu", "cannot read picture test/beta"}))
        << "run " << run;
  }
}

// ---------------------------------------------------------------- screenshots

TEST_F(Drawing, AScreenshotNamedBmpIsABmpOfTheFrameAsDrawn) {
  h.rt().OpenScene("Showcase");
  h.Frames(1);
  Draw();
  const auto file = dir.path / "showcase.bmp";
  ASSERT_TRUE(renderer.SavePicture(file));
  SDL_Surface* loaded = SDL_LoadBMP(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << SDL_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr) << SDL_GetError();
  const SDL_Surface* drawn = renderer.surface();
  ASSERT_EQ(shot->w, 1080);
  ASSERT_EQ(shot->h, 1920);
  // Every row in its place (the file stores them bottom first), alpha included.
  EXPECT_EQ(RowsThatDiffer(shot, drawn), 0) << "rows that differ";
  SDL_FreeSurface(shot);

  EXPECT_TRUE(SaveScreenshot(h.rt(), dir.path / "again.bmp"));
  // The folders in between are missing. The call must report failure and leave no file behind.
  const auto nowhere = dir.path / "no" / "such" / "folder.bmp";
  EXPECT_FALSE(SaveScreenshot(h.rt(), nowhere));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(Drawing, AScreenshotOfTheShowcaseShowsItsParts) {
  h.rt().OpenScene("Showcase");
  h.Frames(1);
  const auto file = dir.path / "showcase.png";
  ASSERT_TRUE(SaveScreenshot(h.rt(), file));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // This format has its bytes in the order r, g, b, a whatever the machine's byte order, which the
  // lambda below relies on.
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->w, 1080);
  ASSERT_EQ(shot->h, 1920);
  auto pixel = [&](int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
    return Color{p[0], p[1], p[2], p[3]};
  };
  // The scene's plain red swatch, and the green button's middle.
  EXPECT_PRED2(Near, pixel(60, 270), (Color{230, 60, 60, 255})) << Show(pixel(60, 270));
  const Color play = pixel(210, 1600);
  EXPECT_TRUE(play.g > play.r + 40 && play.g > play.b + 40) << Show(play);
  // Dividing by 8 leaves 32 steps a channel, so nearly equal shades mostly count as one. The grid
  // takes 17 by 30 samples, 510 together, and more than 40 different mixtures must appear among
  // them.
  std::set<std::tuple<int, int, int>> colours;
  int black = 0;
  for (int y = 10; y < 1920; y += 64)
    for (int x = 10; x < 1080; x += 64) {
      const Color c = pixel(x, y);
      colours.insert({c.r / 8, c.g / 8, c.b / 8});
      black += c.r + c.g + c.b < 30;
    }
  EXPECT_GT(colours.size(), 40u) << "many different colours";
  EXPECT_EQ(black, 0) << "the background covers the whole picture";
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace fg
