// Builds objects from scene and template data, checking every field against its class.
//
// Sections:
//   a build           what one build of a document keeps, and its numbers and texts
//   fields            a component's fields read from its JSON, each checked where it stands
//   objects           an entry resolved through its templates, built with its children,
//                     its references bound; templates checked before play
//   scenes, templates the entry points: a scene's objects, one template's object
#include "engine/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "engine/runtime.h"
#include "engine/scene_file.h"
#include "engine/screen.h"

namespace fg {
namespace {

// ---------------------------------------------------------------- a build

using nlohmann::json;

// Scene numbers are read as floats: anything beyond this is a fault in the data, not a
// place, size or speed of the game (the largest it uses is under two thousand).
constexpr double kLargestNumber = 1e6;

// An object made from a template: a reference written in the template's file that starts
// with the name the template's root has there leads within this object, not to a root of
// the file being built, so that each object made from the template has its own.
struct TemplateScope {
  std::string file;  // the template's file
  std::string name;  // the name of its root in that file
  Object* object;
};
using Scopes = std::vector<TemplateScope>;

struct PendingBind {
  Component* component;
  const json* data;
  std::string file;  // the file the component's entry is in
  std::string path;
  Scopes scopes;  // the templates the component's object is made from or sits in
};

struct Build {
  Runtime& runtime;
  std::string file;
  std::vector<Object*> roots;
  std::vector<PendingBind> binds;
  std::vector<TemplateRef> used;  // the templates whose documents the binds point into

  [[noreturn]] void Fail(const std::string& path, const std::string& message) const {
    throw SceneError(file, path, message);
  }
  [[noreturn]] void Fail(const std::string& in, const std::string& path, const std::string& message) const {
    throw SceneError(in, path, message);
  }

  Object* Resolve(const std::string& refPath, const std::string& in, const std::string& at, const Scopes& scopes) const {
    std::vector<std::string> parts;
    std::stringstream ss(refPath);
    for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
    if (parts.empty()) Fail(in, at, "empty object reference");
    Object* found = nullptr;
    // The innermost template of the file first, then the roots of the file being built.
    for (auto s = scopes.rbegin(); !found && s != scopes.rend(); ++s)
      if (s->file == in && s->name == parts[0]) found = s->object;
    for (std::size_t i = 0; !found && i < roots.size(); ++i)
      if (roots[i]->name() == parts[0]) found = roots[i];
    for (std::size_t i = 1; found && i < parts.size(); ++i) found = found->FindChild(parts[i]);
    if (!found) Fail(in, at, "no object \"" + refPath + "\" in this file");
    return found;
  }
};

float Number(const Build& b, const std::string& in, const json& v, const std::string& path) {
  if (!v.is_number()) b.Fail(in, path, "expected a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kLargestNumber)
    b.Fail(in, path, v.dump() + " is beyond the range of scene numbers (-1000000..1000000)");
  return static_cast<float>(d);
}

// Whether the value is an integer in [lo, hi]; a value out of range would be cut short
// by a plain read.
bool IntegerIn(const json& v, long long lo, long long hi) {
  if (v.is_number_unsigned()) return hi >= 0 && v.get<unsigned long long>() <= static_cast<unsigned long long>(hi);
  if (!v.is_number_integer()) return false;
  const long long n = v.get<long long>();
  return n >= lo && n <= hi;
}

const std::string& Text(const Build& b, const std::string& in, const json& v, const std::string& path) {
  if (!v.is_string()) b.Fail(in, path, "expected a text");
  return v.get_ref<const std::string&>();
}

// ---------------------------------------------------------------- fields

class JsonFields : public Fields {
 public:
  JsonFields(const Build& build, const json& data, std::string file, std::string path, const Scopes& scopes)
      : b_(build), data_(data), file_(std::move(file)), path_(std::move(path)), scopes_(scopes) {}

  void Field(const char* name, bool& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_boolean()) Fail(name, "expected true or false");
      v = j->get<bool>();
    }
  }
  void Field(const char* name, int& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_number_integer()) Fail(name, "expected an integer");
      if (!IntegerIn(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        Fail(name, "the integer " + j->dump() + " is out of range");
      v = j->get<int>();
    }
  }
  void Field(const char* name, float& v) override {
    if (const json* j = Take(name)) v = Number(b_, file_, *j, At(name));
  }
  void Field(const char* name, std::string& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) Fail(name, "expected a text");
      v = j->get<std::string>();
    }
  }
  void Field(const char* name, Vec2& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array() || j->size() != 2) Fail(name, "expected [x, y]");
      v = {Number(b_, file_, (*j)[0], At(name)), Number(b_, file_, (*j)[1], At(name))};
    }
  }
  void Field(const char* name, Vec3& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array() || j->size() != 3) Fail(name, "expected [x, y, z]");
      v = {Number(b_, file_, (*j)[0], At(name)), Number(b_, file_, (*j)[1], At(name)), Number(b_, file_, (*j)[2], At(name))};
    }
  }
  void Field(const char* name, Color& v) override {
    if (const json* j = Take(name)) v = ParseColor(*j, At(name));
  }
  void Field(const char* name, ObjectRef& v) override {
    if (const json* j = Take(name)) v = Ref(*j, At(name));
  }
  void Field(const char* name, std::vector<ObjectRef>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) Fail(name, "expected a list of object paths");
      v.clear();
      for (std::size_t i = 0; i < j->size(); ++i) v.push_back(Ref((*j)[i], At(name) + "/" + std::to_string(i)));
    }
  }
  void Field(const char* name, TemplateRef& v) override {
    if (const json* j = Take(name)) v = Templ(*j, At(name));
  }
  void Field(const char* name, std::vector<TemplateRef>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) Fail(name, "expected a list of template names");
      v.clear();
      for (std::size_t i = 0; i < j->size(); ++i) v.push_back(Templ((*j)[i], At(name) + "/" + std::to_string(i)));
    }
  }
  void Field(const char* name, PictureRef& v) override {
    if (const json* j = Take(name)) v = Picture(*j, At(name));
  }
  void Field(const char* name, std::vector<PictureRef>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) Fail(name, "expected a list of picture names");
      v.clear();
      for (std::size_t i = 0; i < j->size(); ++i) v.push_back(Picture((*j)[i], At(name) + "/" + std::to_string(i)));
    }
  }
  void Field(const char* name, SoundRef& v) override {
    if (const json* j = Take(name)) v = Sound(*j, At(name));
  }
  void Field(const char* name, std::vector<SoundRef>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) Fail(name, "expected a list of sound names");
      v.clear();
      for (std::size_t i = 0; i < j->size(); ++i) v.push_back(Sound((*j)[i], At(name) + "/" + std::to_string(i)));
    }
  }
  void Field(const char* name, std::vector<ClickBinding>& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_array()) Fail(name, "expected a list of {target, component, method}");
      v.clear();
      for (std::size_t i = 0; i < j->size(); ++i) {
        const json& e = (*j)[i];
        const std::string at = At(name) + "/" + std::to_string(i);
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("method"))
          b_.Fail(file_, at, "expected {\"target\", \"component\", \"method\"}");
        ClickBinding binding;
        if (!e["target"].is_string()) b_.Fail(file_, at + "/target", "expected an object path");
        binding.target = Ref(e["target"], at + "/target");
        binding.component = Text(b_, file_, e["component"], at + "/component");
        binding.method = Text(b_, file_, e["method"], at + "/method");
        Component* c = binding.target->GetByName(binding.component);
        if (!c) b_.Fail(file_, at, "the target has no component " + binding.component);
        if (!c->HasMethod(binding.method)) b_.Fail(file_, at, binding.component + " has no method " + binding.method);
        v.push_back(binding);
      }
    }
  }
  void Choice(const char* name, std::string& v, const std::vector<std::string>& words) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) Fail(name, "expected a text");
      const std::string s = j->get<std::string>();
      bool ok = false;
      for (const auto& w : words) ok = ok || w == s;
      if (!ok) Fail(name, "\"" + s + "\" is not one of the allowed words");
      v = s;
    }
  }

  void Field(const char* name, float& v, float least) override {
    Field(name, v);
    if (data_.contains(name) && v < least) Fail(name, Below(least));
  }
  void Field(const char* name, Vec2& v, float least) override {
    Field(name, v);
    if (data_.contains(name) && (v.x < least || v.y < least)) Fail(name, Below(least));
  }
  void Field(const char* name, int& v, int least, int most) override {
    Field(name, v);
    if (data_.contains(name) && (v < least || v > most))
      Fail(name, "must be " + std::to_string(least) + ".." + std::to_string(most));
  }

  void CheckAllUsed() const {
    for (auto& [key, _] : data_.items())
      if (key != "type" && !used_.count(key)) b_.Fail(file_, path_ + "/" + key, "unknown field");
  }

 private:
  const json* Take(const char* name) {
    used_.insert(name);
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : &*it;
  }
  std::string At(const char* name) const { return path_ + "/" + name; }
  static std::string Below(float least) {
    std::ostringstream s;
    s << "must not be below " << least;
    return s.str();
  }
  [[noreturn]] void Fail(const char* name, const std::string& message) const { b_.Fail(file_, At(name), message); }
  [[noreturn]] void Fail(const std::string& at, const std::string& message) const { b_.Fail(file_, at, message); }

  ObjectRef Ref(const json& j, const std::string& at) const {
    if (j.is_null()) return {};
    if (!j.is_string()) b_.Fail(file_, at, "expected an object path");
    return ObjectRef(b_.Resolve(j.get<std::string>(), file_, at, scopes_));
  }
  TemplateRef Templ(const json& j, const std::string& at) const {
    if (j.is_null()) return {};
    if (!j.is_string()) b_.Fail(file_, at, "expected a template name");
    TemplateRef t = b_.runtime.catalog().Template(j.get<std::string>());
    if (!t) b_.Fail(file_, at, "no template named \"" + j.get<std::string>() + "\"");
    return t;
  }
  PictureRef Picture(const json& j, const std::string& at) const {
    if (!j.is_string()) b_.Fail(file_, at, "expected a picture name");
    const std::string n = j.get<std::string>();
    if (!n.empty() && !b_.runtime.catalog().HasPicture(n)) NotInCatalog(kPicturesCatalog, "/pictures", "picture", n, at);
    return {n};
  }
  SoundRef Sound(const json& j, const std::string& at) const {
    if (!j.is_string()) b_.Fail(file_, at, "expected a sound name");
    const std::string n = j.get<std::string>();
    if (!b_.runtime.catalog().HasSound(n)) NotInCatalog(kSoundsCatalog, "/sounds", "sound", n, at);
    return {n};
  }
  // A name the catalog lacks is blamed on the catalog, where it is missing; the message
  // says where it is used.
  [[noreturn]] void NotInCatalog(const char* catalog, const char* table, const char* what, const std::string& name,
                                 const std::string& at) const {
    b_.Fail(catalog, table,
            std::string("no ") + what + " named \"" + name + "\" (which " + file_ + " names at " + at + ")");
  }
  Color ParseColor(const json& j, const std::string& at) const {
    auto channel = [&](const json& c) {
      if (!IntegerIn(c, 0, 255)) b_.Fail(file_, at, "colour channels are 0..255");
      return static_cast<std::uint8_t>(c.get<int>());
    };
    if (j.is_array() && (j.size() == 3 || j.size() == 4))
      return {channel(j[0]), channel(j[1]), channel(j[2]), j.size() == 4 ? channel(j[3]) : std::uint8_t(255)};
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      const bool digits = std::all_of(s.begin() + (s.empty() ? 0 : 1), s.end(),
                                      [](unsigned char ch) { return std::isxdigit(ch) != 0; });
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#' && digits) {
        auto hex = [&](std::size_t i) { return static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : std::uint8_t(255)};
      }
    }
    b_.Fail(file_, at, "expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
  }

  const Build& b_;
  const json& data_;
  std::string file_;
  std::string path_;
  const Scopes& scopes_;
  std::set<std::string> used_;
};

// ---------------------------------------------------------------- objects

// Where a piece of an object's description was written: a template's part is blamed on
// the template's file, an entry's on the file of the entry.
struct Part {
  const json* data;
  std::string file;
  std::string path;
};

// An object entry resolved through the templates it names: the properties that hold last
// (the entry's over its template's), the components and the children, the template's
// before the entry's own.
struct Resolved {
  std::map<std::string, Part> properties;
  std::vector<Part> components;
  std::vector<std::pair<Part, std::vector<std::string>>> children;  // with the templates they sit in
  // The files of the templates the entry starts from, innermost first, each with the name
  // its root has there.
  std::vector<std::pair<std::string, std::string>> templates;
};

// An object entry may name a template it starts from: the template's object (which may
// name a template in turn) with the entry's name, tag, active flag, position and rect, and
// the entry's components and children added after the template's own. `within` holds the
// templates the entry sits in, so that one made from itself is refused instead of being
// built without end.
void Resolve(Build& b, const json& entry, const std::string& file, const std::string& path,
             const std::vector<std::string>& within, Resolved& out) {
  static const std::set<std::string> kKeys = {"name", "tag", "active", "position", "rect", "components", "children", "template"};
  if (!entry.is_object()) b.Fail(file, path, "expected an object");
  for (auto& [key, _] : entry.items())
    if (!kKeys.count(key)) b.Fail(file, path + "/" + key, "unknown object property");
  std::vector<std::string> inside = within;
  if (entry.contains("template")) {
    const json& name = entry["template"];
    if (!name.is_string()) b.Fail(file, path + "/template", "expected a template name");
    const std::string& n = name.get_ref<const std::string&>();
    TemplateRef t = b.runtime.catalog().Template(n);
    if (!t) b.Fail(file, path + "/template", "no template named \"" + n + "\"");
    if (std::find(within.begin(), within.end(), n) != within.end()) {
      std::string chain;
      for (const std::string& w : within) chain += w + " > ";
      b.Fail(file, path + "/template", "the template \"" + n + "\" is made from itself (" + chain + n + ")");
    }
    b.used.push_back(t);
    inside.push_back(n);
    Resolve(b, t.data->object, t.data->file, "/object", inside, out);
    // The root's name as the template's file gives it, over the templates it starts from.
    auto named = out.properties.find("name");
    const bool text = named != out.properties.end() && named->second.data->is_string();
    out.templates.emplace_back(t.data->file, text ? named->second.data->get<std::string>() : "Object");
  }
  for (const char* key : {"name", "tag", "active", "position", "rect"})
    if (entry.contains(key)) out.properties[key] = Part{&entry[key], file, path + "/" + key};
  if (entry.contains("components")) {
    const json& comps = entry["components"];
    if (!comps.is_array()) b.Fail(file, path + "/components", "expected a list");
    for (std::size_t i = 0; i < comps.size(); ++i)
      out.components.push_back(Part{&comps[i], file, path + "/components/" + std::to_string(i)});
  }
  if (entry.contains("children")) {
    const json& kids = entry["children"];
    if (!kids.is_array()) b.Fail(file, path + "/children", "expected a list");
    for (std::size_t i = 0; i < kids.size(); ++i)
      out.children.push_back({Part{&kids[i], file, path + "/children/" + std::to_string(i)}, within});
  }
}

std::shared_ptr<Object> BuildObject(Build& b, const json& entry, const std::string& file, const std::string& path,
                                    const std::vector<std::string>& within, const Scopes& scopes) {
  Resolved r;
  Resolve(b, entry, file, path, within, r);
  auto property = [&](const char* key) -> const Part* {
    auto it = r.properties.find(key);
    return it == r.properties.end() ? nullptr : &it->second;
  };
  const Part* name = property("name");
  auto object = b.runtime.NewObject(name ? Text(b, name->file, *name->data, name->path) : std::string("Object"));
  if (const Part* tag = property("tag")) object->SetTag(Text(b, tag->file, *tag->data, tag->path));
  if (const Part* active = property("active")) {
    if (!active->data->is_boolean()) b.Fail(active->file, active->path, "expected true or false");
    object->SetInitialState(active->data->get<bool>(), object->localPosition());
  }
  if (const Part* position = property("position")) {
    const json& p = *position->data;
    const std::string& in = position->file;
    if (!p.is_array() || p.size() != 3) b.Fail(in, position->path, "expected [x, y, z]");
    object->SetInitialState(object->activeSelf(), {Number(b, in, p[0], position->path), Number(b, in, p[1], position->path),
                                                   Number(b, in, p[2], position->path)});
  }
  if (const Part* rect = property("rect")) {
    const json& q = *rect->data;
    const std::string& in = rect->file;
    if (!q.is_array() || q.size() != 4) b.Fail(in, rect->path, "expected [x, y, width, height]");
    object->SetRect({Number(b, in, q[0], rect->path), Number(b, in, q[1], rect->path), Number(b, in, q[2], rect->path),
                     Number(b, in, q[3], rect->path)});
  }
  Scopes inner = scopes;
  for (const auto& [templateFile, rootName] : r.templates) inner.push_back({templateFile, rootName, object.get()});
  for (const Part& part : r.components) {
    const json& c = *part.data;
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) b.Fail(part.file, part.path, "a component needs a \"type\"");
    const std::string type = c["type"].get<std::string>();
    auto component = b.runtime.registry().Create(type);
    if (!component) b.Fail(part.file, part.path + "/type", "unknown component \"" + type + "\"");
    Component* raw = component.get();
    b.runtime.Attach(*object, std::move(component), type);
    b.binds.push_back({raw, &c, part.file, part.path, inner});
  }
  for (const auto& [child, inside] : r.children)
    object->AddChild(BuildObject(b, *child.data, child.file, child.path, inside, inner));
  return object;
}

void BindAll(Build& b) {
  for (const PendingBind& p : b.binds) {
    JsonFields fields(b, *p.data, p.file, p.path, p.scopes);
    p.component->Describe(fields);
    fields.CheckAllUsed();
  }
}

// Builds every template added since the last check into objects that never join the
// scene, so that a fault in one is raised before play rather than when it is first made.
void CheckTemplates(Runtime& runtime) {
  for (const std::shared_ptr<TemplateData>& t : runtime.catalog().UncheckedTemplates()) {
    Build b{runtime, t->file, {}, {}, {}};
    auto root = BuildObject(b, t->object, t->file, "/object", {t->name}, {});
    b.roots.push_back(root.get());
    BindAll(b);
    t->checked = true;
  }
}

}  // namespace

// ---------------------------------------------------------------- scenes, templates

std::vector<Object*> BuildScene(Runtime& runtime, const json& document, const std::string& file) {
  // Templates are checked here: by the first scene the game has registered its components.
  CheckTemplates(runtime);
  Build b{runtime, file, {}, {}, {}};
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
    b.Fail("", "a scene file holds a list under \"objects\"");
  for (auto& [key, _] : document.items())
    if (key != "objects") b.Fail("/" + key, "unknown scene property");
  std::vector<std::shared_ptr<Object>> built;
  const json& objects = document["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    built.push_back(BuildObject(b, objects[i], file, "/objects/" + std::to_string(i), {}, {}));
    b.roots.push_back(built.back().get());
  }
  BindAll(b);
  for (auto& o : built) {
    runtime.AddRoot(o);
    runtime.physics().AddTree(*o);
  }
  for (Object* o : b.roots) runtime.RunCreation(*o);
  return b.roots;
}

Object* BuildTemplate(Runtime& runtime, const json& object, const std::string& file, const Vec3& position) {
  Build b{runtime, file, {}, {}, {}};
  auto root = BuildObject(b, object, file, "/object", {}, {});
  root->SetInitialState(root->activeSelf(), position);
  b.roots.push_back(root.get());
  BindAll(b);
  runtime.AddRoot(root);
  runtime.physics().AddTree(*root);
  runtime.RunCreation(*root);
  return root.get();
}

}  // namespace fg
