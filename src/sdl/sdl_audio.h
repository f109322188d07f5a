#pragma once
// The sound device on SDL's mixer: each channel of the engine's audio a mixer channel. The
// mixer library is loaded as the sound device opens: a run without one never loads it or
// its codecs, and reads a clip's length from its file alone.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace fg {

class SdlAudioDevice : public AudioDevice {
 public:
  SdlAudioDevice(const Catalog& catalog, bool openDevice);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool Open() override;
  bool open() const override { return open_; }
  void SetChannels(int count) override;
  void Play(int channel, const std::string& clip, bool loop) override;
  void Stop(int channel) override;
  bool Playing(int channel) const override;
  void Pause(bool paused) override;
  double Length(const std::string& clip) override;
  int failedLoads() const override { return failedLoads_; }

 private:
  struct Mixer;
  Mix_Chunk* Chunk(const std::string& clip);

  const Catalog& catalog_;
  std::unique_ptr<Mixer> mixer_;
  bool openable_ = false;
  bool open_ = false;
  int failedLoads_ = 0;
  // What was found wrong with clips while the device was still to be opened.
  std::vector<std::string> untold_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, double> lengths_;
};

// The engine's sound device (an AudioOpener, engine/platform.h).
std::unique_ptr<AudioDevice> OpenSdlAudio(const Catalog& catalog, bool openDevice);

}  // namespace fg
