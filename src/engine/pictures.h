#pragma once
// Packaged pictures, looked up by name in the catalog. A name that is not in the catalog
// loads nothing: names read from the settings file never become file paths.
#include <optional>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

class Catalog;

class Pictures {
 public:
  explicit Pictures(const Catalog& catalog) : catalog_(catalog) {}
  // The picture of that name, or nothing.
  std::optional<PictureRef> Load(const std::string& name) const;
  // Every picture of a set, in the set's stored order (empty for an unknown set).
  std::vector<PictureRef> LoadAll(const std::string& set) const;

 private:
  const Catalog& catalog_;
};

// A picture drawn in the world at its object's position, size in world units.
// Smaller z is drawn in front.
class Sprite : public Component {
 public:
  PictureRef picture;
  Vec2 size{1, 1};
  Color color = Color::White();
  void Describe(Fields& f) override;
  // Takes the picture, or none (draws nothing) when the name is empty.
  void SetPicture(const PictureRef& p) { picture = p; }
};

}  // namespace fg
