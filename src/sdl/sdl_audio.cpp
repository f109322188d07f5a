#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/scene_file.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_setup.h"

namespace fg {
namespace {

std::string SoundFault(const std::string& clip, const std::filesystem::path& file, const std::string& why) {
  return "cannot load sound " + clip + " (" + ShownFileName(file.string()) + "): " + why;
}

}  // namespace

// The few mixer functions the game uses, from the library opened at run time (so that
// start-up does not wait for it and its codecs), by the name the platform gives it.
struct SdlAudioDevice::Mixer {
#if defined(_WIN32)
  static constexpr const char* kLibrary = "SDL2_mixer.dll";
#elif defined(__APPLE__)
  static constexpr const char* kLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
  static constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

  void* library = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;

  // Null (with SDL's error text saying why) when the library or one of its functions is missing.
  static std::unique_ptr<Mixer> Load() {
    auto m = std::make_unique<Mixer>();
    m->library = SDL_LoadObject(kLibrary);
    if (!m->library) return nullptr;
    const bool found = Find(*m, m->OpenAudio, "Mix_OpenAudio") && Find(*m, m->CloseAudio, "Mix_CloseAudio") &&
                       Find(*m, m->AllocateChannels, "Mix_AllocateChannels") &&
                       Find(*m, m->LoadWAV_RW, "Mix_LoadWAV_RW") && Find(*m, m->FreeChunk, "Mix_FreeChunk") &&
                       Find(*m, m->PlayChannelTimed, "Mix_PlayChannelTimed") &&
                       Find(*m, m->HaltChannel, "Mix_HaltChannel") && Find(*m, m->Playing, "Mix_Playing") &&
                       Find(*m, m->Pause, "Mix_Pause") && Find(*m, m->Resume, "Mix_Resume");
    return found ? std::move(m) : nullptr;
  }
  template <class F>
  static bool Find(Mixer& m, F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_LoadFunction(m.library, name));
    return function != nullptr;
  }
  // The library stays loaded once opened: the codec libraries it pulls in are not all
  // made to be unloaded.
};

SdlAudioDevice::SdlAudioDevice(const Catalog& catalog, bool openDevice)
    : catalog_(catalog), openable_(openDevice) {}

bool SdlAudioDevice::Open() {
  if (!openable_) return open_;
  openable_ = false;
  // The mixer converts the clips with converters SDL picks by the processor's features.
  SetUpSdlForWorkers();
  std::string fault;
  mixer_ = Mixer::Load();
  if (!mixer_) {
    fault = std::string("no sound: cannot load ") + Mixer::kLibrary + ": " + SDL_GetError();
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fault = std::string("no sound device: ") + SDL_GetError();
  } else if (mixer_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    fault = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    open_ = true;
  }
  if (!open_) {
    LogWarning(fault);
    // Nothing will load these clips now: what was found wrong with them is said here.
    for (const std::string& untold : untold_) LogWarning(untold);
  }
  untold_.clear();
  return open_;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (open_) {
    mixer_->HaltChannel(-1);
    for (auto& [_, chunk] : chunks_)
      if (chunk) mixer_->FreeChunk(chunk);
    mixer_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::SetChannels(int count) { mixer_->AllocateChannels(count); }

Mix_Chunk* SdlAudioDevice::Chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  const std::filesystem::path file = catalog_.SoundFile(clip);
  std::string why;
  const std::optional<std::string> bytes = ReadPackagedFile(file, kLargestSoundFile, why);
  Mix_Chunk* chunk =
      bytes ? mixer_->LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1) : nullptr;
  // The clip stays silent for the rest of the run: an error, not a warning.
  if (!chunk) {
    LogError(SoundFault(clip, file, bytes ? SDL_GetError() : why));
    ++failedLoads_;
  }
  chunks_[clip] = chunk;
  return chunk;
}

double SdlAudioDevice::Length(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it != lengths_.end()) return it->second;
  double length = 0;
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  const std::filesystem::path file = catalog_.SoundFile(clip);
  std::string why;
  const std::optional<std::string> read = ReadPackagedFile(file, kLargestSoundFile, why);
  if (!read) {
    // Said here, once: the sound is not tried again for playing either.
    LogWarning(SoundFault(clip, file, why));
    chunks_[clip] = nullptr;
  } else if (SDL_LoadWAV_RW(SDL_RWFromConstMem(read->data(), static_cast<int>(read->size())), 1, &format, &buffer,
                            &bytes)) {
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    if (frameBytes > 0 && format.freq > 0) length = double(bytes) / frameBytes / format.freq;
    SDL_FreeWAV(buffer);
  } else if (openable_) {
    // Said where it is loaded, once the device is open (or as its opening fails).
    untold_.push_back(SoundFault(clip, file, SDL_GetError()));
  } else if (!open_) {
    // Without a sound device nothing else reads it: said here (with one, where it is loaded).
    LogWarning(SoundFault(clip, file, SDL_GetError()));
  }
  lengths_[clip] = length;
  return length;
}

void SdlAudioDevice::Play(int channel, const std::string& clip, bool loop) {
  if (Mix_Chunk* chunk = Chunk(clip)) mixer_->PlayChannelTimed(channel, chunk, loop ? -1 : 0, -1);
}

void SdlAudioDevice::Stop(int channel) { mixer_->HaltChannel(channel); }

void SdlAudioDevice::Pause(bool paused) {
  if (paused)
    mixer_->Pause(-1);
  else
    mixer_->Resume(-1);
}

bool SdlAudioDevice::Playing(int channel) const { return mixer_->Playing(channel) != 0; }

std::unique_ptr<AudioDevice> OpenSdlAudio(const Catalog& catalog, bool openDevice) {
  return std::make_unique<SdlAudioDevice>(catalog, openDevice);
}

}  // namespace fg
