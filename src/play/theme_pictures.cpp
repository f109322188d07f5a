#include "play/theme_pictures.h"

#include <array>

#include "engine/pictures.h"
#include "engine/runtime.h"
#include "play/boards.h"
#include "play/settings_keys.h"

namespace fg {

InitBgFruit::InitBgFruit() { Expose("InitFruits", [this] { InitFruits(); }); }

void InitBgFruit::Created() {
  Invoke("InitFruits", 0.6f);
  InitBg();
}

void InitBgFruit::InitBg() {
  const std::string tag = runtime().settings().GetString(keys::kBgTag, "default");
  // The name only selects a picture of the catalog; an unknown one leaves no picture.
  auto picture = runtime().pictures().Load("background/" + tag);
  if (Sprite* s = object().Get<Sprite>()) s->SetPicture(picture.value_or(PictureRef{}));
}

void InitBgFruit::InitFruits() {
  const std::string tag = runtime().settings().GetString(keys::kFruitTag, "fruit1");
  const std::vector<PictureRef> set = runtime().pictures().LoadAll("Fruit/" + tag);
  std::array<std::vector<Object*>, kFruitKindCount> kinds;
  for (std::size_t i = 0; i < kSkinOrder.size(); ++i)
    kinds[i] = runtime().FindAllWithTag(std::string(KindTag(kSkinOrder[i])));
  for (std::size_t i = 0; i < kSkinOrder.size(); ++i) {
    if (kinds[i].empty()) continue;
    if (i >= set.size()) return;  // the set is short: this kind and the rest keep theirs
    for (Object* fruit : kinds[i])
      if (Sprite* s = fruit->Get<Sprite>()) s->SetPicture(set[i]);
  }
}

}  // namespace fg
