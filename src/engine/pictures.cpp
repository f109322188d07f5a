/*
 * Asks the catalog about names and wraps them in references that hold just the name; an unknown
 * picture gives nothing, so callers must test the result before drawing.
 */
#include "engine/pictures.h"

#include "engine/scene_file.h"

namespace fg {

std::optional<PictureRef> Pictures::Load(const std::string& name) const {
  if (!catalog_.HasPicture(name)) return std::nullopt;
  return PictureRef{name};
}

std::vector<PictureRef> Pictures::LoadAll(const std::string& set) const {
  std::vector<PictureRef> out;
  for (const std::string& name : catalog_.PictureSet(set)) out.push_back({name});
  return out;
}

void Sprite::Describe(Fields& f) {
  f.Field("picture", picture);
  f.Field("size", size, kSmallestSize);
  f.Field("color", color);
}

}  // namespace fg
