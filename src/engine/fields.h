#pragma once
// The public fields of components, as scene data sets them.
//
// A component lists its fields in Describe(); the scene loader walks that list against
// the JSON of the component, so an unknown field or a value of the wrong type is an error
// that names the file and the JSON path.
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/types.h"

namespace fg {

struct TemplateData;

// An object template of the catalog, by name.
struct TemplateRef {
  std::string name;
  std::shared_ptr<const TemplateData> data;
  explicit operator bool() const { return data != nullptr; }
};

// A picture of the catalog, by name.
struct PictureRef {
  std::string name;
};

// A sound clip of the catalog, by name.
struct SoundRef {
  std::string name;
};

// A button's click listener bound by scene data: a method of a component of an object.
struct ClickBinding {
  ObjectRef target;
  std::string component;
  std::string method;
};

class Fields {
 public:
  virtual ~Fields() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, ObjectRef& v) = 0;
  virtual void Field(const char* name, std::vector<ObjectRef>& v) = 0;
  virtual void Field(const char* name, TemplateRef& v) = 0;
  virtual void Field(const char* name, std::vector<TemplateRef>& v) = 0;
  virtual void Field(const char* name, PictureRef& v) = 0;
  virtual void Field(const char* name, std::vector<PictureRef>& v) = 0;
  virtual void Field(const char* name, std::vector<SoundRef>& v) = 0;
  virtual void Field(const char* name, SoundRef& v) = 0;
  virtual void Field(const char* name, std::vector<ClickBinding>& v) = 0;
  // A field that only accepts one of the given words.
  virtual void Choice(const char* name, std::string& v, const std::vector<std::string>& words) = 0;
  // Numbers with a least value (both numbers of a pair): a damping that must not be below
  // zero, a size that must not be below the smallest the physics or the drawing can take.
  // The scene loader refuses a value below; any other visitor sees a plain field.
  virtual void Field(const char* name, float& v, float least) { Field(name, v); }
  virtual void Field(const char* name, Vec2& v, float least) { Field(name, v); }
  // An integer that must lie in [least, most].
  virtual void Field(const char* name, int& v, int least, int most) { Field(name, v); }
};

// The smallest size of a shape or a picture in world units: below it a collider has no
// area that the physics can work with.
constexpr float kSmallestSize = 0.01f;

// A visitor after a few fields: every kind of field it does not override is passed over.
// (Derived classes bring the others into scope with `using FieldPicker::Field;`.)
class FieldPicker : public Fields {
 public:
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, Vec2&) override {}
  void Field(const char*, Vec3&) override {}
  void Field(const char*, Color&) override {}
  void Field(const char*, ObjectRef&) override {}
  void Field(const char*, std::vector<ObjectRef>&) override {}
  void Field(const char*, TemplateRef&) override {}
  void Field(const char*, std::vector<TemplateRef>&) override {}
  void Field(const char*, PictureRef&) override {}
  void Field(const char*, std::vector<PictureRef>&) override {}
  void Field(const char*, std::vector<SoundRef>&) override {}
  void Field(const char*, SoundRef&) override {}
  void Field(const char*, std::vector<ClickBinding>&) override {}
  void Choice(const char*, std::string&, const std::vector<std::string>&) override {}
};

}  // namespace fg
