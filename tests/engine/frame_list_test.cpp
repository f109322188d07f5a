// The draw list: what a frame draws and in which order, written down before anything is
// drawn. World sprites by z (larger first, ties in hierarchy order), then the world's
// particles, then the screens by their order, each in hierarchy order; hidden objects and
// their subtrees draw nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/frame_list.h"
#include "engine/particles.h"
#include "engine_fixture.h"

namespace fg::engine_test {
namespace {

using Lines = std::vector<std::string>;

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// "Picture panel 684,552 96x48": the kind, the picture or the text, and where it goes.
std::string Line(const DrawCommand& c) {
  std::string kind;
  switch (c.kind) {
    case DrawCommand::Kind::Clear: kind = "Clear"; break;
    case DrawCommand::Kind::Picture: kind = "Picture"; break;
    case DrawCommand::Kind::Fill: kind = "Fill"; break;
    case DrawCommand::Kind::Label: kind = "Label"; break;
  }
  const std::string& what = c.kind == DrawCommand::Kind::Label ? c.text : c.name;
  return kind + (what.empty() ? "" : " " + what) + " " + Number(c.rect.x) + "," + Number(c.rect.y) + " " +
         Number(c.rect.w) + "x" + Number(c.rect.h);
}

std::vector<DrawCommand> Written(Runtime& rt, FrameOptions options = {}) {
  std::vector<DrawCommand> commands;
  WriteFrame(rt, options, commands);
  return commands;
}

Lines LinesOf(const std::vector<DrawCommand>& commands) {
  Lines out;
  for (const DrawCommand& c : commands) out.push_back(Line(c));
  return out;
}

// With the engine's framing (10 world units high, 192 reference pixels per unit), the
// world origin at the centre of the 1080 x 1920 screen.
TEST(FrameList, DrawsWorldSpritesLargerZFirstWithTiesInHierarchyOrder) {
  Engine e;
  e.OpenInline("World", R"({"objects": [
      {"name": "Near", "position": [0, 0, -1], "components": [{"type": "Sprite", "picture": "balls/red"}]},
      {"name": "Blank", "position": [0, 0, 9], "components": [{"type": "Sprite", "picture": ""}]},
      {"name": "Group", "position": [0, 0, 1], "children": [
        {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "Sprite", "picture": "balls/green"}]},
        {"name": "Right", "position": [1, 0, 0], "components": [{"type": "Sprite", "picture": "button"}]}]},
      {"name": "Far", "position": [1, 2, 3], "components": [
        {"type": "Sprite", "picture": "panel", "size": [0.5, 0.25], "color": [10, 20, 30, 40]}]},
      {"name": "Last", "position": [0, -2, 1], "components": [{"type": "Sprite", "picture": "panel"}]},
      {"name": "Hidden", "active": false, "position": [0, 0, 5],
       "components": [{"type": "Sprite", "picture": "button"}],
       "children": [{"name": "UnderHidden", "components": [{"type": "Sprite", "picture": "balls/red"}]}]},
      {"name": "Menu", "components": [{"type": "Screen"}], "children": [
        {"name": "Badge", "position": [0, 0, 20], "components": [{"type": "Sprite", "picture": "panel"}]}]}]})");
  std::vector<DrawCommand> frame = Written(e.rt());
  // The clearing names the first sprite drawn (a sprite without a picture draws nothing);
  // a sprite under a screen is no world sprite, and hidden ones draw nothing.
  EXPECT_EQ(LinesOf(frame), (Lines{"Clear panel 684,552 96x48", "Picture panel 684,552 96x48",
                                   "Picture balls/green 252,864 192x192", "Picture button 636,864 192x192",
                                   "Picture panel 444,1248 192x192", "Picture balls/red 444,864 192x192"}));
  ASSERT_EQ(frame.size(), 6u);
  EXPECT_EQ(frame[0].color, (Color{10, 20, 30, 40})) << "the clearing carries the sprite's tint";
  EXPECT_EQ(frame[1].color, (Color{10, 20, 30, 40}));
  for (std::size_t i = 1; i < frame.size(); ++i) {
    EXPECT_EQ(frame[i].counts, DrawCommand::Counts::Sprite) << i;
    EXPECT_TRUE(frame[i].steady) << i;
  }

  // Shown, the hidden object and its child draw in front of the rest: z 5, parent first.
  e.Named("Hidden")->SetActive(true);
  frame = Written(e.rt());
  ASSERT_EQ(frame.size(), 8u);
  EXPECT_EQ(Line(frame[0]), "Clear button 444,864 192x192");
  EXPECT_EQ(Line(frame[1]), "Picture button 444,864 192x192");
  EXPECT_EQ(Line(frame[2]), "Picture balls/red 444,864 192x192");
  EXPECT_EQ(Line(frame[3]), "Picture panel 684,552 96x48");
}

TEST(FrameList, ClearsWithNoPictureWhenNoWorldSpriteHasOne) {
  Engine e;
  e.OpenInline("Menu", R"({"objects": [
      {"name": "Blank", "components": [{"type": "Sprite", "picture": ""}]},
      {"name": "Menu", "components": [{"type": "Screen"}], "children": [
        {"name": "Back", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "picture": "panel"}]}]}]})");
  const std::vector<DrawCommand> frame = Written(e.rt());
  EXPECT_EQ(LinesOf(frame), (Lines{"Clear 0,0 0x0", "Picture panel 0,0 1080x1920"}));
}

// Screens above the world, by ascending order and, for equal orders, in hierarchy order; a
// screen nested in another draws with its parent whatever its own order; each element's
// rectangle is placed by its parents' rectangles.
TEST(FrameList, DrawsScreensByOrderAndEachInHierarchyOrder) {
  Engine e;
  e.OpenInline("Screens", R"({"objects": [
      {"name": "Ball", "components": [{"type": "Sprite", "picture": "balls/red"}]},
      {"name": "Top", "components": [{"type": "Screen", "order": 2}], "children": [
        {"name": "Cover", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image", "color": [0, 0, 0, 128]}]}]},
      {"name": "Hud", "components": [{"type": "Screen", "order": 1}], "children": [
        {"name": "Bar", "rect": [10, 20, 300, 400], "components": [{"type": "Image", "picture": "panel"}], "children": [
          {"name": "Score", "rect": [5, 6, 100, 50],
           "components": [{"type": "Text", "text": "12", "fontSize": 30, "plate": "button"}]},
          {"name": "Gone", "active": false, "rect": [0, 0, 10, 10],
           "components": [{"type": "Image", "picture": "button"}]}]},
        {"name": "Popup", "components": [{"type": "Screen", "order": 9}], "children": [
          {"name": "Card", "rect": [100, 100, 50, 50], "components": [{"type": "Image", "picture": "balls/green"}]}]}]},
      {"name": "Beside", "components": [{"type": "Screen", "order": 1}], "children": [
        {"name": "Tag", "rect": [0, 0, 20, 20], "components": [{"type": "Image", "picture": "button"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "Screen", "order": 5}], "children": [
        {"name": "Never", "rect": [0, 0, 20, 20], "components": [{"type": "Image", "picture": "panel"}]}]}]})");
  const std::vector<DrawCommand> frame = Written(e.rt());
  EXPECT_EQ(LinesOf(frame),
            (Lines{"Clear balls/red 444,864 192x192", "Picture balls/red 444,864 192x192",
                   // Hud (order 1): the bar, the score's plate under its text, the nested popup.
                   "Picture panel 10,20 300x400", "Picture button 15,26 100x50", "Label 12 15,26 100x50",
                   "Picture balls/green 100,100 50x50",
                   // Beside (order 1, after Hud in the hierarchy), then Top (order 2).
                   "Picture button 0,0 20x20", "Fill 0,0 1080x1920"}));
  ASSERT_EQ(frame.size(), 8u);
  EXPECT_EQ(frame[2].counts, DrawCommand::Counts::Image);
  EXPECT_EQ(frame[3].counts, DrawCommand::Counts::None) << "a plate is no image of the frame's figures";
  EXPECT_EQ(frame[7].counts, DrawCommand::Counts::Image) << "an image without a picture fills its rectangle";
  EXPECT_EQ(frame[7].color, (Color{0, 0, 0, 128}));
}

// A label is written with its looks; one that would show nothing is left out, and a plate
// only stands behind a text that is there. Without texts (a target that cannot draw them)
// the labels go and the plates stay.
TEST(FrameList, WritesLabelsWithTheirLooksAndOnlyWhenTheyShowSomething) {
  Engine e;
  e.OpenInline("Texts", R"({"objects": [
      {"name": "Menu", "components": [{"type": "Screen"}], "children": [
        {"name": "Score", "rect": [1, 2, 30, 40], "components": [
          {"type": "Text", "text": "Go", "fontSize": 30, "color": [1, 2, 3, 255], "align": "left", "bold": false,
           "outline": 4, "outlineColor": [9, 8, 7, 255], "plate": "button"}]},
        {"name": "Empty", "rect": [0, 0, 10, 10], "components": [{"type": "Text", "text": "", "plate": "panel"}]},
        {"name": "NoSize", "rect": [0, 0, 10, 10], "components": [{"type": "Text", "text": "a", "fontSize": 0}]},
        {"name": "Unseen", "rect": [0, 0, 10, 10],
         "components": [{"type": "Text", "text": "b", "color": [255, 255, 255, 0], "plate": "panel"}]}]}]})");
  const std::vector<DrawCommand> frame = Written(e.rt());
  EXPECT_EQ(LinesOf(frame), (Lines{"Clear 0,0 0x0", "Picture button 1,2 30x40", "Label Go 1,2 30x40",
                                   "Picture panel 0,0 10x10"}));
  ASSERT_EQ(frame.size(), 4u);
  const DrawCommand& label = frame[2];
  EXPECT_EQ(label.color, (Color{1, 2, 3, 255}));
  EXPECT_EQ(label.fontSize, 30);
  EXPECT_EQ(label.align, "left");
  EXPECT_FALSE(label.bold);
  EXPECT_EQ(label.outline, 4);
  EXPECT_EQ(label.outlineColor, (Color{9, 8, 7, 255}));

  FrameOptions noTexts;
  noTexts.texts = false;
  EXPECT_EQ(LinesOf(Written(e.rt(), noTexts)),
            (Lines{"Clear 0,0 0x0", "Picture button 1,2 30x40", "Picture panel 0,0 10x10"}));
}

// World particles come after every world sprite, whatever their z, each particle a square
// of its size around its place; a screen's particles go over their element's image and
// under its children, in reference pixels around the element's centre.
TEST(FrameList, DrawsParticlesAfterTheWorldsSpritesAndOverTheirElement) {
  Engine e;
  e.OpenInline("Sparks", R"({"objects": [
      {"name": "Ball", "position": [0, 0, -5], "components": [{"type": "Sprite", "picture": "balls/red"}]},
      {"name": "Sparks", "position": [1, 1, 0], "components": [
        {"type": "ParticleEffect", "burst": 3, "rate": 0, "speed": 1, "size": 0.5, "endSize": 0.25,
         "playOnShow": true}]},
      {"name": "Back", "position": [0, 0, 5], "components": [{"type": "Sprite", "picture": "panel"}]},
      {"name": "Hud", "components": [{"type": "Screen"}], "children": [
        {"name": "Star", "rect": [100, 200, 40, 60], "components": [
          {"type": "Image", "picture": "button"},
          {"type": "ParticleEffect", "burst": 2, "rate": 0, "speed": 30, "size": 8, "pictures": ["balls/green"],
           "playOnShow": true}],
         "children": [{"name": "Above", "rect": [0, 0, 10, 10], "components": [{"type": "Image", "picture": "panel"}]}]}]}]})");
  e.Frames(6);
  const ParticleEffect* sparks = e.Named("Sparks")->Get<ParticleEffect>();
  const ParticleEffect* stars = e.Named("Star")->Get<ParticleEffect>();
  ASSERT_EQ(sparks->liveCount(), 3);
  ASSERT_EQ(stars->liveCount(), 2);

  const std::vector<DrawCommand> frame = Written(e.rt());
  Lines expected = {"Clear panel 444,864 192x192", "Picture panel 444,864 192x192",
                    "Picture balls/red 444,864 192x192"};
  const float ppu = e.rt().PixelsPerUnit();
  for (const ParticleEffect::Particle& p : sparks->particles()) {
    const Vec2 at = e.rt().WorldToScreen({1 + p.position.x, 1 + p.position.y});
    const float size = sparks->SizeOf(p) * ppu;
    expected.push_back("Fill " + Number(at.x - size / 2) + "," + Number(at.y - size / 2) + " " + Number(size) + "x" +
                       Number(size));
  }
  expected.push_back("Picture button 100,200 40x60");
  for (const ParticleEffect::Particle& p : stars->particles()) {
    const float x = 120 + p.position.x, y = 230 + p.position.y, size = stars->SizeOf(p);
    expected.push_back("Picture balls/green " + Number(x - size / 2) + "," + Number(y - size / 2) + " " +
                       Number(size) + "x" + Number(size));
  }
  expected.push_back("Picture panel 100,200 10x10");
  EXPECT_EQ(LinesOf(frame), expected);

  ASSERT_EQ(frame.size(), expected.size());
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(frame[i].counts, DrawCommand::Counts::Particle) << i;
    EXPECT_EQ(frame[i].color, sparks->ColorOf(sparks->particles()[i - 3])) << i;
  }
  for (std::size_t i = 7; i < 9; ++i) {
    EXPECT_EQ(frame[i].counts, DrawCommand::Counts::Particle) << i;
    EXPECT_FALSE(frame[i].steady) << "a particle changes size from frame to frame";
  }
}

// A frame that compares equal to the one on the screen is not drawn again: a change of any
// one field of any one command makes it another frame.
TEST(FrameList, AChangeOfAnyFieldMakesAnotherFrame) {
  DrawCommand base;
  base.kind = DrawCommand::Kind::Label;
  base.counts = DrawCommand::Counts::Image;
  base.steady = true;
  base.rect = {1, 2, 3, 4};
  base.color = {10, 20, 30, 40};
  base.name = "panel";
  base.text = "0:42";
  base.fontSize = 60;
  base.outline = 2;
  base.bold = true;
  base.align = "center";
  base.outlineColor = {50, 60, 70, 80};
  const struct {
    const char* field;
    void (*change)(DrawCommand&);
  } cases[] = {
      {"kind", [](DrawCommand& c) { c.kind = DrawCommand::Kind::Picture; }},
      {"counts", [](DrawCommand& c) { c.counts = DrawCommand::Counts::Sprite; }},
      {"steady", [](DrawCommand& c) { c.steady = false; }},
      {"rect.x", [](DrawCommand& c) { c.rect.x += 1; }},
      {"rect.y", [](DrawCommand& c) { c.rect.y += 1; }},
      {"rect.w", [](DrawCommand& c) { c.rect.w = -c.rect.w; }},
      {"rect.h", [](DrawCommand& c) { c.rect.h += 0.5f; }},
      {"color.r", [](DrawCommand& c) { c.color.r = 11; }},
      {"color.g", [](DrawCommand& c) { c.color.g = 21; }},
      {"color.b", [](DrawCommand& c) { c.color.b = 31; }},
      {"color.a", [](DrawCommand& c) { c.color.a = 41; }},
      {"name", [](DrawCommand& c) { c.name = "button"; }},
      {"text", [](DrawCommand& c) { c.text = "0:41"; }},
      {"fontSize", [](DrawCommand& c) { c.fontSize = 61; }},
      {"outline", [](DrawCommand& c) { c.outline = 3; }},
      {"bold", [](DrawCommand& c) { c.bold = false; }},
      {"align", [](DrawCommand& c) { c.align = "left"; }},
      {"outlineColor.r", [](DrawCommand& c) { c.outlineColor.r = 51; }},
      {"outlineColor.a", [](DrawCommand& c) { c.outlineColor.a = 81; }},
  };
  const std::vector<DrawCommand> shown = {DrawCommand{}, base};
  EXPECT_EQ(shown, (std::vector<DrawCommand>{DrawCommand{}, base})) << "the same frame again";
  for (const auto& c : cases) {
    std::vector<DrawCommand> next = shown;
    c.change(next[1]);
    EXPECT_FALSE(next[1] == base) << c.field;
    EXPECT_NE(next, shown) << "a frame that changes only " << c.field << " is drawn";
  }
}

}  // namespace
}  // namespace fg::engine_test
