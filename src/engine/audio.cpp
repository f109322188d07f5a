/*
 * Keeps the state of every channel itself and mirrors it to the sound device once that is open.
 * Sources take a channel on first use and pass the runtime's clock along; until the device opens,
 * that clock and the clip's length decide whether a clip still counts as playing.
 */
#include "engine/audio.h"

#include <utility>

#include "engine/runtime.h"
#include "engine/scene_file.h"

namespace fg {

Audio::Audio(const Catalog& catalog, std::unique_ptr<AudioDevice> device)
    : catalog_(catalog), device_(std::move(device)), open_(device_ && device_->open()) {}

Audio::~Audio() = default;

int Audio::AllocateChannel() {
  const int channel = channels_++;
  if (open_) device_->SetChannels(channels_);
  state_[channel] = {};
  return channel;
}

void Audio::OpenDevice(double now) {
  if (open_ || !device_ || !device_->Open()) return;
  open_ = true;
  if (channels_ > 0) device_->SetChannels(channels_);
  // A clip of 3 seconds started at time 10 is played when the device opens at 12, but not when it
  // opens at 14.
  for (const auto& [channel, s] : state_)
    if (s.playing && (s.loop || now - s.started < s.length)) device_->Play(channel, s.clip, s.loop);
  // Comes after the clips are started so that it holds them too.
  if (paused_) device_->Pause(true);
}

double Audio::Length(const std::string& clip) { return device_ ? device_->Length(clip) : 0; }

bool Audio::Play(int channel, const std::string& clip, bool loop, double now) {
  if (!catalog_.HasSound(clip)) return false;
  ChannelState& s = state_[channel];
  s.clip = clip;
  s.loop = loop;
  s.playing = true;
  s.started = now;
  s.length = Length(clip);
  ++plays_;
  if (open_) device_->Play(channel, clip, loop);
  return true;
}

void Audio::Stop(int channel) {
  auto it = state_.find(channel);
  if (it != state_.end()) it->second.playing = false;
  if (open_) device_->Stop(channel);
}

void Audio::Pause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (open_) device_->Pause(paused);
}

bool Audio::Playing(int channel, double now) const {
  auto it = state_.find(channel);
  if (it == state_.end() || !it->second.playing) return false;
  if (open_) return device_->Playing(channel);
  // Without a device the stored length is 0, so only a looped clip counts as playing.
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

// A source that never had a channel reports false without taking one.
bool AudioSource::isPlaying() const {
  return channel_ >= 0 && runtime().audio().Playing(channel_, runtime().time());
}

}  // namespace fg
