/*
 * Plays the game's sounds through seven audio sources on one object that survives scene loads. A
 * channel number selects both the source and the clip, so the order of audioClips must match the
 * numbers used by the sound methods. Created must run before a sound can play; until then channel
 * finds no source and the calls do nothing.
 */
#include "play/music_class.h"

#include "engine/runtime.h"

namespace fg {

MusicClass::MusicClass() {
  Expose("BeforeLostSound", [this] { BeforeLostSound(); });
  Expose("BeforeLostSoundStop", [this] { BeforeLostSoundStop(); });
  Expose("ButtonSound", [this] { ButtonSound(); });
  Expose("CountDownSoundUnder10", [this] { CountDownSoundUnder10(); });
  Expose("CountDownSoundUnder10Stop", [this] { CountDownSoundUnder10Stop(); });
  Expose("FruitUpSound", [this] { FruitUpSound(); });
  Expose("GlassFullSound", [this] { GlassFullSound(); });
  Expose("LostSound", [this] { LostSound(); });
  Expose("WinSound", [this] { WinSound(); });
}

void MusicClass::Created() {
  runtime().SurviveLoads(object());
  audioSources.clear();
  // Seven sources cover channels 0 to 6; a sound method with a new channel number needs this count
  // raised too.
  for (int i = 0; i < 7; ++i) audioSources.push_back(object().Add<AudioSource>());
}

AudioSource* MusicClass::channel(int index) const {
  return index >= 0 && index < static_cast<int>(audioSources.size()) ? audioSources[index] : nullptr;
}

// The clip list is checked separately because it is filled from data and may be shorter than the
// sources: with five clips, channels 5 and 6 stay silent.
void MusicClass::Start(int c, bool loop) {
  AudioSource* source = channel(c);
  if (!source || c >= static_cast<int>(audioClips.size())) return;  // no clip for the channel
  source->clip = audioClips[c];
  if (loop) source->loop = true;  // once on, a channel keeps looping
  source->Play();
}

void MusicClass::Halt(int c) {
  if (AudioSource* source = channel(c)) source->Stop();
}

// The only looping sound, so it plays until BeforeLostSoundStop halts the same channel.
void MusicClass::BeforeLostSound() { Start(0, true); }
void MusicClass::BeforeLostSoundStop() { Halt(0); }
void MusicClass::ButtonSound() { Start(1, false); }
void MusicClass::CountDownSoundUnder10() { Start(2, false); }
void MusicClass::CountDownSoundUnder10Stop() { Halt(2); }
void MusicClass::FruitUpSound() { Start(3, false); }
void MusicClass::GlassFullSound() { Start(4, false); }
void MusicClass::LostSound() { Start(5, false); }
void MusicClass::WinSound() { Start(6, false); }

MusicClass* MusicOf(const Object* music) { return music ? music->Get<MusicClass>() : nullptr; }

MusicClass* FindMusic(Runtime& runtime) { return MusicOf(runtime.FindWithTag(kMusicTag)); }

// The tag alone decides, so calling this again while the tagged object is active makes no second
// one.
void EnsureMusic(Runtime& runtime) {
  if (!runtime.FindWithTag(kMusicTag)) runtime.Instantiate(runtime.catalog().Template("Music"), {});
}

}  // namespace fg
