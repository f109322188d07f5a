#pragma once
// Start-up and the level scene controller.
#include <optional>
#include <string>

#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

class SettingsStore;
class MusicClass;

// Reads a level scene's name back into its level number: the last two characters when
// "isLevel10" holds "true", else the last three when "isLevel100" does, else the last one.
// Nothing when a chosen character is not a digit or the name is too short.
std::optional<int> ParseLevelNumber(const std::string& sceneName, const SettingsStore& settings);

// The level number of a level scene's name, "Level<N>" (the case of "Level" aside);
// nothing for any other name, also for scenes that are not levels ("Startup", "Theme").
std::optional<int> LevelSceneNumber(const std::string& sceneName);

// The start-up scene's component: clears the retry flag, waits 5 s, creates the audio
// object and opens the level that "LevelNow" names.
class LoadingSplash : public Component {
 public:
  TemplateRef music;

  LoadingSplash();
  void Describe(Fields& f) override { f.Field("music", music); }
  void BeforeFirstFrame() override;

 private:
  void LoadLevel();
};

// The scene a launch opens for a "LevelNow" value: that level when the catalog has it;
// for "Level<N>" past the last level the last level; otherwise (another scene's name
// among them) the tutorial.
std::string LaunchScene(const Runtime& runtime, const std::string& levelNow);

class NavigationController : public Component {
 public:
  TemplateRef canvasStart;
  ObjectRef canvasButton;
  TemplateRef canvasFailed;
  TemplateRef canvasSaveMe;
  ObjectRef timer;

  NavigationController();
  void Describe(Fields& f) override;
  void BeforeFirstFrame() override;

  void TextStart();
  void RepeatfromStart();
  void LoadTheme();
  void NextLevel();
  void GameOver();
  void ShowCanvasSaveMe();
  void HideCanvasSaveMe();

  Object* startScreen() const { return cStart.get(); }
  Object* failedScreen() const { return cFailed.get(); }
  Object* saveMeScreen() const { return cSaveMe.get(); }

 private:
  MusicClass* Music() const;

  ObjectRef music;
  ObjectRef cStart;
  ObjectRef cFailed;
  ObjectRef cSaveMe;
  std::string gameId;
  bool testMode = false;
};

// The NavigationController on the active object tagged "background".
NavigationController* FindNavigation(Runtime& runtime);

}  // namespace fg
