#include "sdl/window_renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#endif

namespace fg {
namespace {

// SDL's renderers that draw through an OpenGL (or OpenGL ES) context.
bool DrawsThroughGl(const char* name) {
  return name && (std::strcmp(name, "opengl") == 0 || std::strcmp(name, "opengles2") == 0 ||
                  std::strcmp(name, "opengles") == 0);
}

// The renderer string of the GL context current on this thread, as a GL renderer of SDL's
// leaves it once made; empty when there is none.
std::string CurrentGlRenderer() {
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get ? get(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

#if defined(SDL_VIDEO_DRIVER_X11)
// The X display of a window; nullptr where it is not an X window.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  return wm.info.x11.display;
}
#endif

// Whether the window is on an X server that leaves GL only its software path, told by the
// server's extensions in one round trip, no GL library loaded.
bool OnXWithoutDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = XDisplayOf(window);
  if (!display) return false;
  int count = 0;
  char** names = XListExtensions(display, &count);
  if (!names) return false;  // nothing known: the GL is asked
  const std::vector<std::string> extensions(names, names + count);
  XFreeExtensionList(names);
  return XServerLeavesGlInSoftware(extensions, SDL_getenv("LIBGL_ALWAYS_INDIRECT"));
#else
  static_cast<void>(window);
  return false;
#endif
}

// The renderer string of the OpenGL a GL renderer would get in this window, asked before
// any renderer is made, where the system can tell it without a context: under X, Mesa's
// GLX names the renderer of a screen (GLX_MESA_query_renderer), once its driver is loaded
// (what SDL_GL_LoadLibrary does, and making a GL renderer would do). Empty where it
// cannot be asked. `loaded` says whether SDL's GL library was loaded for it, to be let go.
std::string DisplayGlRenderer(SDL_Window* window, bool& loaded) {
  loaded = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = XDisplayOf(window);
  if (!display) return {};
  // Told to, SDL reaches GL through EGL, which has no such question.
  if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) return {};
  if (SDL_GL_LoadLibrary(nullptr) != 0) return {};
  loaded = true;
  const int screen = DefaultScreen(display);
  using Extensions = const char* (*)(Display*, int);
  using RendererString = const char* (*)(Display*, int, int, int);
  const auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const char* known = extensions ? extensions(display, screen) : nullptr;
  if (!known || !std::strstr(known, "GLX_MESA_query_renderer")) return {};
  const auto query = reinterpret_cast<RendererString>(SDL_GL_GetProcAddress("glXQueryRendererStringMESA"));
  constexpr int kDeviceName = 0x8184;  // GLX_RENDERER_DEVICE_ID_MESA: GL_RENDERER's string
  const char* name = query ? query(display, screen, 0, kDeviceName) : nullptr;
  return name ? name : "";
#else
  static_cast<void>(window);
  return {};
#endif
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

SDL_Renderer* MakeSoftware(SDL_Window* window) {
  // SDL otherwise backs the surface the software renderer draws into with a texture of a
  // GPU renderer, uploaded and drawn at each present: without it the surface goes to the
  // window system as it is. Told otherwise in the environment
  // (SDL_FRAMEBUFFER_ACCELERATION), SDL does as told.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

std::string NameOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "?";
}

}  // namespace

bool DrawsInSoftware(std::string_view glRenderer) {
  const std::string lower = Lower(glRenderer);
  // Mesa's (llvmpipe, softpipe, the old swrast's "Software Rasterizer"), Windows' own GL
  // and its WARP device, macOS's fallback, and SwiftShader.
  constexpr std::array<std::string_view, 8> kSoftware{"llvmpipe",    "softpipe",     "swrast",
                                                       "software rasterizer", "gdi generic",
                                                       "basic render driver", "apple software renderer",
                                                       "swiftshader"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool XServerLeavesGlInSoftware(const std::vector<std::string>& extensions, const char* alwaysIndirect) {
  // Told to draw in the server, GL draws with the server's own driver, of which its
  // extensions say nothing. Only a value that says no leaves the client drawing.
  if (alwaysIndirect && *alwaysIndirect) {
    const std::string value = Lower(alwaysIndirect);
    if (value != "0" && value != "false" && value != "no" && value != "n" && value != "f") return false;
  }
  constexpr std::array<std::string_view, 4> kDirect{"DRI3", "DRI2", "XFree86-DRI", "NV-GLX"};
  return std::none_of(extensions.begin(), extensions.end(), [&](const std::string& name) {
    return std::find(kDirect.begin(), kDirect.end(), name) != kDirect.end();
  });
}

WindowRenderer MakeWindowRenderer(SDL_Window* window) {
  WindowRenderer made;
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (named && *named) {
    // The player's choice, as SDL takes it (another renderer when that one cannot be made).
    if (SDL_strcasecmp(named, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    made.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (made.renderer) made.why = "renderer " + NameOf(made.renderer) + ": SDL_RENDER_DRIVER asks for " + named;
  } else {
    // Under X without direct rendering GL can only draw in software: nothing more to ask.
    if (OnXWithoutDirectRendering(window)) {
      made.renderer = MakeSoftware(window);
      if (made.renderer) made.why = "renderer software: the X server offers no direct rendering";
    }
    if (!made.renderer) {
      bool loaded = false;
      std::string gl = DisplayGlRenderer(window, loaded);
      if (DrawsInSoftware(gl)) {
        made.renderer = MakeSoftware(window);
        if (made.renderer) made.why = "renderer software: OpenGL here draws in software (" + gl + ")";
      }
      if (!made.renderer) {
        made.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        if (made.renderer && SDL_GetRendererInfo(made.renderer, &info) == 0 && DrawsThroughGl(info.name)) {
          // Asked of the context itself where the display could not tell.
          if (gl.empty()) gl = CurrentGlRenderer();
          if (DrawsInSoftware(gl)) {
            SDL_DestroyRenderer(made.renderer);
            made.renderer = MakeSoftware(window);
            if (made.renderer) {
              made.why = "renderer software: OpenGL here draws in software (" + gl + ")";
            } else {
              // Drawn through the software GL after all.
              made.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            }
          }
        }
        if (made.renderer && made.why.empty())
          made.why = "renderer " + NameOf(made.renderer) + ": SDL's choice" + (gl.empty() ? "" : " (" + gl + ")");
      }
      // A GL renderer made holds the library itself.
      if (loaded) SDL_GL_UnloadLibrary();
    }
  }
  if (!made.renderer) {
    const std::string error = SDL_GetError();
    made.renderer = MakeSoftware(window);
    if (made.renderer) made.why = "renderer software: no other could be made (" + error + ")";
  }
  return made;
}

}  // namespace fg
