#pragma once
// Which of SDL's renderers a window draws with.
//
// SDL's own choice, a GPU renderer (OpenGL on a desktop), unless the OpenGL it would get
// draws in software (Mesa's llvmpipe in a virtual machine, a remote desktop, a laptop
// without its driver): there SDL's software renderer draws the same pictures for a
// fraction of the processor and memory, handing its pixels to the window system as they
// are. Under X that is known at no cost where the server offers no direct rendering;
// elsewhere the GL is asked its renderer string, which loads its driver. A renderer named
// in SDL_RENDER_DRIVER (or SDL_HINT_RENDER_DRIVER) is the player's choice and is taken as
// SDL takes it. The log says which renderer was made and why.
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace fg {

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that draws on the
// processor: llvmpipe, softpipe, swrast, and the software renderers of other systems.
bool DrawsInSoftware(std::string_view glRenderer);

// Whether a GL client of an X server with these extensions can only draw in software: the
// server offers no direct rendering (DRI3, DRI2, the old XFree86-DRI, NVIDIA's NV-GLX), so
// Mesa takes its software path, and GL is not told to draw in the server instead
// (`alwaysIndirect`, the value of LIBGL_ALWAYS_INDIRECT, nullptr when unset).
bool XServerLeavesGlInSoftware(const std::vector<std::string>& extensions, const char* alwaysIndirect);

struct WindowRenderer {
  SDL_Renderer* renderer = nullptr;  // nullptr: none could be made (SDL_GetError says why)
  std::string why;                   // which one, and why, as the log tells it
};

// Makes the window's renderer, vsynced where the renderer can be.
WindowRenderer MakeWindowRenderer(SDL_Window* window);

}  // namespace fg
