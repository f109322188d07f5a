#pragma once
// The start screen: the level badge with this level's number and the next, the theme
// button and the start button. It writes the digit-count flags in Level2, Level10 and
// Level100.
#include "engine/object.h"

namespace fg {

class Button;
class SettingsStore;

// The digit-count flags as the start screens leave them for a player who has come to
// `level` through them: those of Level100 from level 100 on, those of Level10 from level 10
// on, and those of Level2 below.
void SetDigitCountFlagsOfLevel(SettingsStore& settings, int level);

class CanvasStartController : public Component {
 public:
  CanvasStartController();
  void BeforeFirstFrame() override;
  void buttonThemeOnClick();
  void buttonStartOnClick();

 private:
  ObjectRef background;
  ObjectRef imageStage;
  ObjectRef music;
  ComponentRef<Button> buttonTheme;
  ComponentRef<Button> textStart;
};

}  // namespace fg
