#pragma once
// Applies the chosen skins when a level starts: the background picture at once, the fruit
// picture set to every fruit 0.6 s later (after the reveal has shown them all).
#include "engine/object.h"

namespace fg {

class InitBgFruit : public Component {
 public:
  InitBgFruit();
  void Created() override;

 private:
  void InitBg();
  void InitFruits();
};

}  // namespace fg
