#pragma once
// Audio: sources on objects, each its own mixer channel. Starting a source that still
// plays starts its clip again from the beginning. Headless runs open no sound device but
// keep the same state (playing, looping) so it can be read back.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/fields.h"
#include "engine/object.h"

namespace fg {

class Catalog;

// The sound the platform's backend gives the engine: a mixer of numbered channels that
// plays the catalog's clips. A device that is not open plays nothing but still tells how
// long a clip is.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Opens the sound device, once: true when it is open (sound is heard). A device made for
  // a run without sound never opens.
  virtual bool Open() = 0;
  // Whether a sound device is open (sound is heard).
  virtual bool open() const = 0;
  // Channels 0 .. count-1 can be played on.
  virtual void SetChannels(int count) = 0;
  // Plays a clip of the catalog on a channel from its start (looped: until it is stopped).
  virtual void Play(int channel, const std::string& clip, bool loop) = 0;
  virtual void Stop(int channel) = 0;
  virtual bool Playing(int channel) const = 0;
  // Holds every channel where it is, silent, or lets them go on from there.
  virtual void Pause(bool paused) = 0;
  // The length of a clip in seconds (0 when unknown).
  virtual double Length(const std::string& clip) = 0;
  // Clips that could not be loaded (each stays silent).
  virtual int failedLoads() const = 0;
};

class Audio {
 public:
  // Without a device nothing is heard and every clip is of unknown length. Until the device
  // is opened the channels keep their state, silent.
  Audio(const Catalog& catalog, std::unique_ptr<AudioDevice> device);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the sound device (the runtime does, once its first frame is shown): what plays at
  // `now` (a looped clip, or one within its length) starts on it from its beginning, and a
  // pause holds it. Nothing when there is no device or it is open already.
  void OpenDevice(double now);
  bool deviceOpen() const { return open_; }
  int AllocateChannel();
  // Plays a clip on a channel from its start; false when the clip is not in the catalog.
  bool Play(int channel, const std::string& clip, bool loop, double now);
  void Stop(int channel);
  bool Playing(int channel, double now) const;
  // The length of a clip in seconds (0 when unknown).
  double Length(const std::string& clip);
  int playCount() const { return plays_; }
  // Clips the sound device could not load (each is logged as an error and stays silent).
  int failedLoads() const { return device_ ? device_->failedLoads() : 0; }
  // Holds every channel where it is, silent (the game in the background), or lets them go
  // on from there.
  void Pause(bool paused);
  bool paused() const { return paused_; }

 private:
  struct ChannelState {
    std::string clip;
    bool loop = false;
    bool playing = false;
    double started = 0;
    double length = 0;
  };

  const Catalog& catalog_;
  std::unique_ptr<AudioDevice> device_;
  bool open_ = false;
  bool paused_ = false;
  int channels_ = 0;
  int plays_ = 0;
  std::map<int, ChannelState> state_;
};

class AudioSource : public Component {
 public:
  SoundRef clip;
  bool loop = false;
  void Describe(Fields& f) override;

  void Play();
  void Stop();
  bool isPlaying() const;
  int channel();
  int plays() const { return plays_; }

 private:
  int channel_ = -1;
  int plays_ = 0;
};

}  // namespace fg
