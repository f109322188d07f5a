#pragma once
// Audio: sources on objects, each its own mixer channel. Starting a source that still
// plays starts its clip again from the beginning. Headless runs open no sound device but
// keep the same state (playing, looping) so it can be read back. The mixer library is
// loaded with the sound device: a run without one never loads it or its codecs.
#include <map>
#include <memory>
#include <string>

#include "engine/fields.h"
#include "engine/object.h"

struct Mix_Chunk;

namespace fg {

class Catalog;

class Audio {
 public:
  Audio(const Catalog& catalog, bool openDevice);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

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
  int failedLoads() const { return failedLoads_; }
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
  struct Mixer;
  Mix_Chunk* Chunk(const std::string& clip);

  const Catalog& catalog_;
  std::unique_ptr<Mixer> mixer_;
  bool open_ = false;
  bool paused_ = false;
  int channels_ = 0;
  int plays_ = 0;
  int failedLoads_ = 0;
  std::map<int, ChannelState> state_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, double> lengths_;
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
