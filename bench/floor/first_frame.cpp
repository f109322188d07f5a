// The least a program must do for the game's first drawn frame of a level, headless: SDL
// video with the offscreen driver, a 1080 x 1920 software target, the level's JPEG
// background decoded and drawn, the frame written as a BMP. Start-up is set against it.
//
//   first_frame BACKGROUND.jpg OUT.bmp
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BACKGROUND.jpg OUT.bmp\n", argv[0]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  IMG_Init(IMG_INIT_JPG);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Surface* picture = renderer ? IMG_Load(argv[1]) : nullptr;
  SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
  int status = 1;
  if (texture && SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0) {
    SDL_RenderPresent(renderer);
    status = SDL_SaveBMP(target, argv[2]) == 0 ? 0 : 1;
  }
  if (status) std::fprintf(stderr, "first_frame: %s\n", SDL_GetError());
  if (texture) SDL_DestroyTexture(texture);
  if (picture) SDL_FreeSurface(picture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (target) SDL_FreeSurface(target);
  IMG_Quit();
  SDL_Quit();
  return status;
}
