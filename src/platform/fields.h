#pragma once
// The public fields of components, as scene data sets them.
//
// A component lists its fields in Describe(); the scene loader walks that list against
// the JSON of the component, so an unknown field or a value of the wrong type is an error
// that names the file and the JSON path.
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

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
};

}  // namespace fg
