#pragma once
// Plays every sound of the game, one channel per sound event. Lives on the audio object,
// which survives every scene load.
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

class MusicClass : public Component {
 public:
  std::vector<SoundRef> audioClips;

  MusicClass();
  void Describe(Fields& f) override { f.Field("audioClips", audioClips); }
  void Created() override;

  void BeforeLostSound();
  void BeforeLostSoundStop();
  void ButtonSound();
  void CountDownSoundUnder10();
  void CountDownSoundUnder10Stop();
  void FruitUpSound();
  void GlassFullSound();
  void LostSound();
  void WinSound();

  // The audio source of a channel (nullptr before creation).
  AudioSource* channel(int index) const;

 private:
  void Start(int channel, bool loop);
  void Halt(int channel);

  std::vector<AudioSource*> audioSources;
};

// The MusicClass on the audio object `music` (nullptr when it is gone or has none).
MusicClass* MusicOf(const Object* music);
inline MusicClass* MusicOf(const ObjectRef& music) { return MusicOf(music.get()); }
// The tag of the audio object.
inline constexpr const char* kMusicTag = "music";
// The MusicClass of the active object tagged kMusicTag, if there is one.
MusicClass* FindMusic(Runtime& runtime);
// Makes the audio object from its template, as the start-up scene does, unless one exists.
void EnsureMusic(Runtime& runtime);

}  // namespace fg
