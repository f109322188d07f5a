// The scene loader: object trees from scene and template documents, entries made from
// templates, fields bound before any creation step, and every fault named by its file and
// its JSON path; and the catalog's scene files, read when their scene opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/scene_file.h"
#include "engine_fixture.h"
#include "probe.h"

namespace fg::engine_test {
namespace {

class SceneLoader : public ProbedEngine {};

TEST_F(SceneLoader, TemplatesAreCreatedAtAPositionWithTheirFieldsSet) {
  h.AddTemplate("Thing", R"({"name": "Thing", "position": [9, 9, 9],
      "components": [{"type": "Probe", "label": "thing", "number": 7, "speed": 2.5, "other": "Thing/Child"}],
      "children": [{"name": "Child", "position": [1, 2, 0]}]})");
  h.OpenInline("S", R"({"objects": []})");
  Object* o = h.rt().Instantiate(h.rt().catalog().Template("Thing"), {3, 4, -1});
  EXPECT_EQ(o->position(), (Vec3{3, 4, -1}));
  EXPECT_EQ(o->child(0)->position(), (Vec3{4, 6, -1}));
  Probe* p = o->Get<Probe>();
  EXPECT_EQ(p->label, "thing");
  EXPECT_EQ(p->number, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->other.get(), o->child(0));
  EXPECT_EQ(Journal(), std::vector<std::string>{"thing.created"});
}


// An entry made from a template is the template's object with the entry's name, tag,
// active flag and position over the template's, and the entry's components and children
// after the template's own; a template may start from another in turn.
TEST_F(SceneLoader, AnEntryFromATemplateTakesItsOwnPropertiesAndAddsItsPartsAfter) {
  h.AddTemplate("Crate", R"({"name": "Crate", "tag": "box", "position": [1, 2, 3],
      "components": [{"type": "Probe", "label": "crate", "number": 1}], "children": [{"name": "Lid"}]})");
  h.AddTemplate("BigCrate", R"({"template": "Crate", "tag": "big",
      "components": [{"type": "Late", "label": "big"}], "children": [{"name": "Label"}]})");
  h.OpenInline("Yard", R"({"objects": [
      {"template": "BigCrate", "name": "Mine", "position": [5, 0, 0],
       "components": [{"type": "Early", "label": "mine"}], "children": [{"name": "Extra"}]},
      {"template": "Crate"},
      {"template": "Crate", "name": "Stored", "active": false}]})");
  Object* mine = h.Named("Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->tag(), "big");
  EXPECT_EQ(mine->position(), (Vec3{5, 0, 0}));
  std::vector<std::string> parts;
  for (const auto& c : mine->components()) parts.push_back(c->className());
  for (const auto& c : mine->children()) parts.push_back(c->name());
  EXPECT_EQ(parts, (std::vector<std::string>{"Probe", "Late", "Early", "Lid", "Label", "Extra"}));
  EXPECT_EQ(mine->Get<Probe>()->number, 1) << "the template's fields come with it";

  Object* plain = h.Named("Crate");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->tag(), "box");
  EXPECT_EQ(plain->position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(plain->childCount(), 1u);
  EXPECT_FALSE(h.Named("Stored")->activeSelf());
  // Made in the order of the scene, each object's components in their order; the hidden
  // one is not made until shown.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"crate.created", "big.created", "mine.created", "crate.created"}));
}

// A template's references into its own tree ("Crate/Lid") lead within each object made
// from it, whatever name the entry gives it, however many there are and wherever it sits.
TEST_F(SceneLoader, ATemplatesReferencesLeadWithinEachObjectMadeFromIt) {
  h.AddTemplate("Crate", R"({"name": "Crate", "components": [{"type": "Probe", "other": "Crate/Lid"}],
      "children": [{"name": "Lid"}]})");
  h.OpenInline("Yard", R"({"objects": [
      {"template": "Crate"}, {"template": "Crate"}, {"template": "Crate", "name": "Mine"},
      {"name": "Shelf", "children": [{"template": "Crate"}]}]})");
  std::vector<Object*> crates = h.rt().Roots();
  ASSERT_EQ(crates.size(), 4u);
  crates[3] = crates[3]->child(0);
  for (Object* crate : crates) EXPECT_EQ(crate->Get<Probe>()->other.get(), crate->child(0)) << crate->name();
}

// Points at another object of its file and writes, when it is created, whom it points at.
class Pointer : public Component {
 public:
  ObjectRef other;
  void Describe(Fields& f) override { f.Field("other", other); }
  void Created() override { Journal().push_back(object().name() + "->" + (other ? other->name() : "nobody")); }
};

// Every object of the scene is built and every field bound before the first creation
// step, so a component may point at an object that comes later in the file.
TEST_F(SceneLoader, BindsEveryFieldBeforeAnyCreationStep) {
  h.rt().registry().Add<Pointer>("Pointer");
  h.OpenInline("Ring", R"({"objects": [
      {"name": "A", "components": [{"type": "Pointer", "other": "B/C"}]},
      {"name": "B", "children": [{"name": "C", "components": [{"type": "Pointer", "other": "A"}]}]},
      {"name": "D", "active": false, "components": [{"type": "Pointer", "other": "B"}]},
      {"name": "E", "components": [{"type": "Pointer", "other": null}]}]})");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A->C", "C->A", "E->nobody"}));
  h.Named("D")->SetActive(true);
  EXPECT_EQ(Journal().back(), "D->B");
}

// Templates made from one another in a ring are refused when the next scene opens, with
// the ring spelt out, blamed on the file that closes it; nothing of the scene is made.
TEST_F(SceneLoader, RefusesTemplatesMadeFromOneAnotherInARing) {
  h.AddTemplate("Ring1", R"({"template": "Ring2"})");
  h.AddTemplate("Ring2", R"({"name": "Two", "template": "Ring1"})");
  try {
    h.OpenInline("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
    ADD_FAILURE() << "no error for the ring";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file(), "Ring2.json");
    EXPECT_EQ(e.jsonPath(), "/object/template");
    EXPECT_NE(std::string(e.what()).find("made from itself (Ring1 > Ring2 > Ring1)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// A scene file of the catalog is read each time its scene opens (here from the null
// platform's memory, where no folder holds it). A file that cannot be read is blamed on
// the catalog entry that names it, a text that is no JSON on the file itself; either way
// the scene on screen stays.
TEST_F(SceneLoader, ReadsASceneFileEachTimeItsSceneOpens) {
  const std::filesystem::path file = "/nowhere/on/disk/yard.json";
  h.rt().catalog().AddSceneFile("Yard", file, {kScenesCatalog, "/scenes/Yard"});
  Files().Put(file, R"({"objects": [{"name": "Shed"}]})");
  h.rt().OpenScene("Yard");
  EXPECT_NE(h.Named("Shed"), nullptr);
  Files().Put(file, R"({"objects": [{"name": "Barn"}]})");
  h.rt().OpenScene("yard");
  EXPECT_EQ(h.rt().activeScene(), "Yard");
  EXPECT_EQ(h.Named("Shed"), nullptr);
  EXPECT_NE(h.Named("Barn"), nullptr);

  Files().Put(file, R"({"objects": [)");
  try {
    h.rt().OpenScene("Yard");
    ADD_FAILURE() << "no error for a text that is no JSON";
  } catch (const SceneError& e) {
    EXPECT_TRUE(e.file().ends_with("yard.json")) << e.file();
    EXPECT_EQ(e.jsonPath(), "");
    EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
  }
  EXPECT_NE(h.Named("Barn"), nullptr);

  Files().Remove(file);
  try {
    h.rt().OpenScene("Yard");
    ADD_FAILURE() << "no error for a missing file";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file(), kScenesCatalog);
    EXPECT_EQ(e.jsonPath(), "/scenes/Yard");
    EXPECT_NE(std::string(e.what()).find("cannot read"), std::string::npos) << e.what();
  }
  EXPECT_NE(h.Named("Barn"), nullptr);
}

struct BadScene {
  const char* what;
  const char* document;
  const char* path;
  const char* message;
  const char* file = "Broken.json";  // the file blamed
};

void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }

class SceneFileErrors : public SceneLoader, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneFileErrors, NameTheFileAndTheJsonPath) {
  const BadScene& c = GetParam();
  try {
    h.OpenInline("Broken", c.document);
    FAIL() << "no error for " << c.what;
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file(), c.file);
    EXPECT_EQ(e.jsonPath(), c.path) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadScene{"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "/objects/0/components/0/type", "unknown component"},
        BadScene{"unknown field", R"({"objects": [{"components": [{"type": "Probe", "lable": "x"}]}]})",
                 "/objects/0/components/0/lable", "unknown field"},
        BadScene{"wrong type", R"({"objects": [{"children": [{"components": [{"type": "Probe", "number": "7"}]}]}]})",
                 "/objects/0/children/0/components/0/number", "integer"},
        BadScene{"missing template", R"({"objects": [{"components": [{"type": "Probe", "spawn": "Ghost"}]}]})",
                 "/objects/0/components/0/spawn", "no template"},
        BadScene{"broken reference", R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "other": "A/B"}]}]})",
                 "/objects/1/components/0/other", "no object"},
        BadScene{"unknown object property", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour",
                 "unknown object property"},
        BadScene{"no objects list", R"({"things": []})", "", "objects"},
        BadScene{"object name not a text", R"({"objects": [{"name": 5}]})", "/objects/0/name", "expected a text"},
        BadScene{"integer out of range",
                 R"({"objects": [{"components": [{"type": "Probe", "number": 10000000000}]}]})",
                 "/objects/0/components/0/number", "out of range"},
        BadScene{"negative integer out of range",
                 R"({"objects": [{"components": [{"type": "Probe", "number": -2147483649}]}]})",
                 "/objects/0/components/0/number", "out of range"},
        BadScene{"colour channel out of range",
                 R"({"objects": [{"components": [{"type": "Image", "color": [4294967306, 0, 0]}]}]})",
                 "/objects/0/components/0/color", "0..255"},
        BadScene{"colour text not hex", R"({"objects": [{"components": [{"type": "Image", "color": "#zz0000"}]}]})",
                 "/objects/0/components/0/color", "colour"},
        BadScene{"click binding component not a text", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
            {"components": [{"type": "Button", "onClick": [{"target": "A", "component": 5, "method": "Ping"}]}]}]})",
                 "/objects/1/components/0/onClick/0/component", "expected a text"},
        BadScene{"click binding method not a text", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
            {"components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "method": []}]}]}]})",
                 "/objects/1/components/0/onClick/0/method", "expected a text"},
        BadScene{"click binding without a target", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
            {"components": [{"type": "Button",
                             "onClick": [{"target": null, "component": "Probe", "method": "Ping"}]}]}]})",
                 "/objects/1/components/0/onClick/0/target", "object path"},
        BadScene{"click binding target without the component", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
            {"components": [{"type": "Button", "onClick": [{"target": "A", "component": "Late", "method": "Ping"}]}]}]})",
                 "/objects/1/components/0/onClick/0", "the target has no component Late"},
        BadScene{"click binding method the component lacks", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
            {"components": [{"type": "Button", "onClick": [{"target": "A", "component": "Probe", "method": "Pong"}]}]}]})",
                 "/objects/1/components/0/onClick/0", "Probe has no method Pong"},
        BadScene{"unknown scene property", R"({"objects": [], "camera": 1})", "/camera", "unknown scene property"},
        BadScene{"object entry not an object", R"({"objects": [5]})", "/objects/0", "expected an object"},
        BadScene{"number beyond the scene range", R"({"objects": [{"position": [10000001, 0, 0]}]})",
                 "/objects/0/position", "beyond the range of scene numbers"},
        BadScene{"position of two numbers", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position",
                 "expected [x, y, z]"},
        BadScene{"rect of three numbers", R"({"objects": [{"rect": [0, 0, 1]}]})", "/objects/0/rect",
                 "expected [x, y, width, height]"},
        BadScene{"active not a flag", R"({"objects": [{"active": 1}]})", "/objects/0/active", "expected true or false"},
        BadScene{"components not a list", R"({"objects": [{"components": {"type": "Probe"}}]})",
                 "/objects/0/components", "expected a list"},
        BadScene{"component without a type", R"({"objects": [{"components": [{"label": "x"}]}]})",
                 "/objects/0/components/0", "needs a \"type\""},
        BadScene{"word not allowed", R"({"objects": [{"components": [{"type": "Text", "align": "middle"}]}]})",
                 "/objects/0/components/0/align", "not one of the allowed words"},
        BadScene{"size below the smallest", R"({"objects": [{"components": [{"type": "Sprite", "size": [0.001, 1]}]}]})",
                 "/objects/0/components/0/size", "must not be below"},
        BadScene{"entry of an unknown template", R"({"objects": [{"template": "Ghost"}]})", "/objects/0/template",
                 "no template named \"Ghost\""},
        // A name the catalog lacks is blamed on the catalog, where it is missing; the
        // message says which file names it where.
        BadScene{"picture the catalog lacks", R"({"objects": [{"components": [{"type": "Sprite", "picture": "nothing"}]}]})",
                 "/pictures", "no picture named \"nothing\" (which Broken.json names at /objects/0/components/0/picture)",
                 kPicturesCatalog},
        BadScene{"picture of a list the catalog lacks",
                 R"({"objects": [{"components": [{"type": "ParticleEffect", "pictures": ["panel", "nothing"]}]}]})",
                 "/pictures",
                 "no picture named \"nothing\" (which Broken.json names at /objects/0/components/0/pictures/1)",
                 kPicturesCatalog},
        BadScene{"sound the catalog lacks", R"({"objects": [{"components": [{"type": "AudioSource", "clip": "hum"}]}]})",
                 "/sounds", "no sound named \"hum\" (which Broken.json names at /objects/0/components/0/clip)",
                 kSoundsCatalog}),
    test::NameByWhat);

// A template is checked when the first scene after its addition opens, before any frame,
// not when something first makes it in the middle of play.
TEST_F(SceneLoader, AFaultyTemplateIsReportedWhenTheNextSceneOpens) {
  struct Case {
    const char* object;
    const char* path;
    const char* message;
  };
  for (const Case& c : {
           Case{R"({"name": "Bad", "components": [{"type": "Nope"}]})", "/object/components/0/type",
                "unknown component"},
           Case{R"({"name": "Bad", "children": [{"name": 5}]})", "/object/children/0/name", "expected a text"},
           Case{R"({"name": "Bad", "components": [{"type": "Probe", "other": "Bad/Nobody"}]})",
                "/object/components/0/other", "no object"},
       }) {
    SCOPED_TRACE(c.object);
    h.AddTemplate("Bad", c.object);
    try {
      h.OpenInline("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
      ADD_FAILURE() << "no error for the template";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "Bad.json");
      EXPECT_EQ(e.jsonPath(), c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(h.rt().frameCount(), 0u);
    EXPECT_EQ(Journal(), std::vector<std::string>{}) << "nothing of the scene or the template was created";
  }
  // Once mended, the scene opens; the template was never made into the scene.
  h.AddTemplate("Bad", R"({"name": "Bad", "components": [{"type": "Probe", "label": "bad"}]})");
  h.OpenInline("S", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})");
  EXPECT_EQ(Journal(), std::vector<std::string>{"a.created"});
  EXPECT_EQ(h.Named("Bad"), nullptr);
}

}  // namespace
}  // namespace fg::engine_test
