/*
 * Plays catalog clips on numbered mixer channels and keeps its own record of each channel, so that
 * whether a clip is playing can be told from the clock when no device is open. An AudioSource
 * takes a channel when it first needs one and passes its calls to the runtime's Audio with the
 * current time.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"

namespace fg {

Audio::Audio(const Catalog& catalog, bool openDevice) : catalog_(catalog) {
  if (!openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("no sound device: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    LogWarning(std::string("no sound device: ") + Mix_GetError());
    return;
  }
  open_ = true;
}

Audio::~Audio() {
  if (open_) {
    // Channels are halted first, so that no chunk is freed while it is playing.
    Mix_HaltChannel(-1);
    for (auto& [_, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
}

int Audio::AllocateChannel() {
  const int channel = channels_++;
  if (open_) Mix_AllocateChannels(channels_);
  state_[channel] = {};
  return channel;
}

Mix_Chunk* Audio::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(catalog_.SoundFile(clip).string().c_str());
  if (!chunk) LogWarning("cannot load sound " + clip + ": " + Mix_GetError());
  // A failed load is kept as null, so the warning comes once per clip and the file is not tried
  // again.
  chunks_[clip] = chunk;
  return chunk;
}

double Audio::Length(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it != lengths_.end()) return it->second;
  double length = 0;
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(catalog_.SoundFile(clip).string().c_str(), &format, &buffer, &bytes)) {
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    // For example, 176400 bytes of 16-bit stereo at 44100 Hz are 4 bytes a frame, so 44100 frames,
    // or 1 s. An unreadable file keeps length 0.
    if (frameBytes > 0 && format.freq > 0) length = double(bytes) / frameBytes / format.freq;
    SDL_FreeWAV(buffer);
  }
  lengths_[clip] = length;
  return length;
}

// True means the catalog has the clip, not that it is heard: with no device or a failed load the
// play is still recorded and counted.
bool Audio::Play(int channel, const std::string& clip, bool loop, double now) {
  if (!catalog_.HasSound(clip)) return false;
  ChannelState& s = state_[channel];
  s.clip = clip;
  s.loop = loop;
  s.playing = true;
  s.started = now;
  s.length = Length(clip);
  ++plays_;
  if (open_) {
    if (Mix_Chunk* chunk = Chunk(clip)) Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  }
  return true;
}

void Audio::Stop(int channel) {
  auto it = state_.find(channel);
  if (it != state_.end()) it->second.playing = false;
  if (open_) Mix_HaltChannel(channel);
}

bool Audio::Playing(int channel, double now) const {
  auto it = state_.find(channel);
  if (it == state_.end() || !it->second.playing) return false;
  if (open_) return Mix_Playing(channel) != 0;
  // Started at 10 with length 1.5, a clip is playing at 11.4 and over at 11.5; a looping one lasts
  // until Stop.
  return it->second.loop || now - it->second.started < it->second.length;
}

void AudioSource::Describe(Fields& f) {
  f.Field("clip", clip);
  f.Field("loop", loop);
}

int AudioSource::channel() {
  if (channel_ < 0) channel_ = runtime().audio().AllocateChannel();
  return channel_;
}

void AudioSource::Play() {
  if (runtime().audio().Play(channel(), clip.name, loop, runtime().time())) ++plays_;
}

void AudioSource::Stop() { runtime().audio().Stop(channel()); }

bool AudioSource::isPlaying() const {
  // A source that has not taken a channel cannot be playing, and asking does not allocate one.
  return channel_ >= 0 && runtime().audio().Playing(channel_, runtime().time());
}

}  // namespace fg
