#include "play/theme_pictures.h"

#include <array>

#include "platform/pictures.h"
#include "platform/runtime.h"
#include "play/boards.h"

namespace fg {
namespace {
// The order of the pictures in a fruit picture set.
constexpr std::array<const char*, 12> kSkinOrder = {"orange", "cherry", "banana", "apple", "melon", "strawberry",
                                                    "eggplant", "pumpkin", "grape", "blackberry", "blueberry", "manggoes"};
}  // namespace

InitBgFruit::InitBgFruit() { Expose("InitFruits", [this] { InitFruits(); }); }

void InitBgFruit::Created() {
  Invoke("InitFruits", 0.6f);
  InitBg();
}

void InitBgFruit::InitBg() {
  const std::string tag = runtime().settings().GetString("bgTag", "default");
  // The name only selects a picture of the catalog; an unknown one leaves no picture.
  auto picture = runtime().pictures().Load("background/" + tag);
  if (Sprite* s = object().Get<Sprite>()) s->SetPicture(picture.value_or(PictureRef{}));
}

void InitBgFruit::InitFruits() {
  const std::string tag = runtime().settings().GetString("fruitTag", "fruit1");
  const std::vector<PictureRef> set = runtime().pictures().LoadAll("Fruit/" + tag);
  std::array<std::vector<Object*>, 12> kinds;
  for (std::size_t i = 0; i < kSkinOrder.size(); ++i) kinds[i] = runtime().FindAllWithTag(kSkinOrder[i]);
  for (std::size_t i = 0; i < kSkinOrder.size(); ++i) {
    if (kinds[i].empty()) continue;
    if (i >= set.size()) return;  // the set is short: this kind and the rest keep theirs
    for (Object* fruit : kinds[i])
      if (Sprite* s = fruit->Get<Sprite>()) s->SetPicture(set[i]);
  }
}

}  // namespace fg
