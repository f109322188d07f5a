// A frame that draws what the frame on the screen already shows is not drawn again; any
// change of what a frame draws (a picture, a text, a place, an object shown or hidden, a
// tint, particles) or of the window draws it anew.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/particles.h"
#include "engine/pictures.h"
#include "engine/screen.h"
#include "fixture.h"
#include "sdl/sdl_renderer.h"

namespace fg {
namespace {

using nlohmann::json;

// Writes an 8 by 8 opaque picture of one colour. The ASSERT macros return from this function only,
// so after a failed save the test is marked failed while SetUp carries on.
void WritePng(const std::filesystem::path& file, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// Compares row by row, because a pitch may be larger than the width times 4 and the padding at the
// end of a row has no defined content. The size is taken from a alone, so both surfaces must have
// the same size and 4 bytes a pixel. Alpha counts as well.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch, static_cast<const char*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

// A background, a fruit, and a screen with a picture, a label and an idle particle effect.
class RenderUnchanged : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePng(dir.path / "red.png", 255, 0, 0);
    WritePng(dir.path / "blue.png", 0, 0, 255);
    h.rt().catalog().AddPicture("test/red", dir.path / "red.png");
    h.rt().catalog().AddPicture("test/blue", dir.path / "blue.png");
    // The scene stands still while frames run: the text is fixed and the effect waits for Play.
    // The test that expects no drawing relies on this, so an object added here must not move or
    // change by itself.
    h.OpenInline("Still", json::parse(R"({"objects": [
      {"name": "Back", "position": [0, 5, 10], "components": [{"type": "Sprite", "picture": "test/red", "size": [28.2, 50.1]}]},
      {"name": "Fruit", "position": [1, 4, 0], "components": [{"type": "Sprite", "picture": "test/blue", "size": [2, 2]}]},
      {"name": "Ui", "components": [{"type": "Screen"}], "children": [
        {"name": "Badge", "rect": [40, 40, 200, 120], "components": [{"type": "Image", "picture": "test/blue"}]},
        {"name": "Clock", "rect": [300, 40, 400, 120], "components": [{"type": "Text", "text": "0:42", "fontSize": 60}]},
        {"name": "Sparks", "rect": [500, 500, 100, 100], "components": [{"type": "ParticleEffect", "burst": 3,
            "speed": 0, "size": 30, "startColor": [0, 255, 0, 255]}]}]}]})"));
  }

  // Members are destroyed in reverse order, so the renderer goes before the runtime it has drawn.
  test::Headless h;
  test::TempFolder dir;
  SdlRenderer renderer{SdlRenderer::Target::Offscreen};
};

TEST_F(RenderUnchanged, AFrameThatShowsWhatIsOnTheScreenIsNotDrawn) {
  renderer.Draw(h.rt());
  const std::uint64_t drawn = renderer.framesDrawn();
  const SdlRenderer::Stats stats = renderer.stats();
  // A copy is needed, since surface() points at the renderer's own picture, which a later draw
  // would overwrite; comparing that with itself would prove nothing.
  SDL_Surface* before = SDL_DuplicateSurface(renderer.surface());
  ASSERT_NE(before, nullptr);
  // The runtime really advances here, so it is the unchanged content that holds the drawing back,
  // not a clock that stands still.
  for (int frame = 0; frame < 3; ++frame) {
    h.Frames(1);
    renderer.Draw(h.rt());
  }
  EXPECT_EQ(renderer.framesDrawn(), drawn);
  EXPECT_TRUE(SamePixels(renderer.surface(), before));
  EXPECT_EQ(renderer.stats().sprites, stats.sprites) << "what the frame on the screen drew";
  EXPECT_EQ(renderer.stats().texts, stats.texts);
  // The forced draw raises the count by one although the scene is the same, and must give the same
  // pixels.
  renderer.Invalidate();
  renderer.Draw(h.rt());
  EXPECT_EQ(renderer.framesDrawn(), drawn + 1) << "told to, it draws the frame again";
  EXPECT_TRUE(SamePixels(renderer.surface(), before));
  SDL_FreeSurface(before);
}

struct Change {
  const char* what;
  std::function<void(test::Headless&)> make;
};

// Takes the parameter through WithParamInterface, because the fixture already derives from
// testing::Test and TestWithParam would bring in a second one.
class RenderChanges : public RenderUnchanged, public ::testing::WithParamInterface<Change> {};

TEST_P(RenderChanges, AreAlwaysDrawn) {
  renderer.Draw(h.rt());
  const std::uint64_t drawn = renderer.framesDrawn();
  // No frame runs between the change and the draw, so Draw itself has to notice the change.
  GetParam().make(h);
  renderer.Draw(h.rt());
  EXPECT_EQ(renderer.framesDrawn(), drawn + 1);
  // What is on the screen is the changed frame, as a renderer that never drew before draws it.
  SdlRenderer fresh{SdlRenderer::Target::Offscreen};
  // The count alone would not show a redraw that kept stale parts, so the pixels are compared with
  // those of a renderer that has nothing to reuse.
  fresh.Draw(h.rt());
  EXPECT_TRUE(SamePixels(renderer.surface(), fresh.surface()));
  // And the frame after it, unchanged, is left as it is.
  renderer.Draw(h.rt());
  EXPECT_EQ(renderer.framesDrawn(), drawn + 1);
}

// Several changes are tiny on purpose: the tint sets alpha to 254 and the position moves by 0.01,
// so a comparison with a tolerance would miss them. The depth case moves the fruit from 0 to 11,
// past the background at 10, which reverses their order along that axis.
INSTANTIATE_TEST_SUITE_P(
    Frames, RenderChanges,
    testing::Values(
        Change{"picture", [](test::Headless& h) { h.Named("Fruit")->Get<Sprite>()->SetPicture(PictureRef{"test/red"}); }},
        Change{"sprite_size", [](test::Headless& h) { h.Named("Fruit")->Get<Sprite>()->size = {2.5f, 2}; }},
        Change{"tint", [](test::Headless& h) { h.Named("Fruit")->Get<Sprite>()->color = {255, 255, 255, 254}; }},
        Change{"position", [](test::Headless& h) { h.Named("Fruit")->SetPosition({1.01f, 4, 0}); }},
        Change{"depth", [](test::Headless& h) { h.Named("Fruit")->SetPosition({1, 4, 11}); }},
        Change{"hidden", [](test::Headless& h) { h.Named("Fruit")->SetActive(false); }},
        Change{"screen_hidden", [](test::Headless& h) { h.Named("Badge")->SetActive(false); }},
        Change{"image_colour", [](test::Headless& h) { h.Named("Badge")->Get<Image>()->color = {200, 200, 200, 255}; }},
        Change{"image_place", [](test::Headless& h) { h.Named("Badge")->SetRect({41, 40, 200, 120}); }},
        Change{"clock_text", [](test::Headless& h) { h.Named("Clock")->Get<Text>()->text = "0:41"; }},
        Change{"text_colour", [](test::Headless& h) { h.Named("Clock")->Get<Text>()->color = {0, 0, 0, 255}; }},
        Change{"text_size", [](test::Headless& h) { h.Named("Clock")->Get<Text>()->fontSize = 61; }},
        Change{"particles", [](test::Headless& h) { h.Named("Sparks")->Get<ParticleEffect>()->Play(); }}),
    test::NameByWhat);

// A player's window: a change of the window (here its size) draws the frame again.
TEST(RenderUnchangedWindow, AWindowThatChangedIsDrawnAgain) {
  // Declared outside the inner block, so that the window and the runtime are gone before the video
  // driver is shut down.
  test::DummyWindowVideo video;
  ASSERT_TRUE(video.ok()) << SDL_GetError();
  {
    test::Headless h;
    // With no objects in the scene, a second drawing can only come from the window.
    h.OpenInline("Empty", json{{"objects", json::array()}});
    SdlRenderer window(SdlRenderer::Target::Window);
    window.Draw(h.rt());
    window.Draw(h.rt());
    const std::uint64_t drawn = window.framesDrawn();
    EXPECT_EQ(drawn, 1u);
    SDL_SetWindowSize(window.window(), 600, 1000);
    // Lets SDL handle the pending window events before the next draw.
    SDL_PumpEvents();
    window.Draw(h.rt());
    // The count goes from 1 to 2 for the new size and stays at 2 on the draw after it.
    EXPECT_EQ(window.framesDrawn(), drawn + 1);
    window.Draw(h.rt());
    EXPECT_EQ(window.framesDrawn(), drawn + 1);
  }
}

}  // namespace
}  // namespace fg
