/*
 * Hands on SDL's answers as standard types, copying the program's path out before the buffer SDL
 * allocated is freed.
 */
#include "sdl/sdl_system.h"

#include <SDL.h>

namespace fg {

std::filesystem::path ProgramDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path dir(base);
  SDL_free(base);
  return dir;
}

bool OpenUrlWithSdl(const std::string& address, std::string& error) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace fg
