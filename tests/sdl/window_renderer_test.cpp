// Which renderer a window draws with: SDL's software one where the OpenGL it would get
// draws in software, SDL's own choice otherwise, and the one the player names always.
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "sdl/render_target.h"
#include "sdl/window_renderer.h"

namespace fg::sdl_test {
namespace {

TEST(WindowRenderer, SoftwareRasterisersAreToldByTheirRendererString) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"GDI Generic", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Apple Software Renderer", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (Intel(R) UHD Graphics 630)", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"Apple M1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawsInSoftware(c.renderer), c.software) << c.renderer;
}

TEST(WindowRenderer, AnXServerWithoutDirectRenderingLeavesGlInSoftware) {
  using Names = std::vector<std::string>;
  const Names xvfb{"BIG-REQUESTS", "Composite", "GLX",   "MIT-SHM",
                   "RANDR",        "RENDER",    "XFIXES", "XInputExtension"};
  const struct {
    Names extensions;
    const char* alwaysIndirect;
    bool software;
  } cases[] = {
      {xvfb, nullptr, true},
      {{}, nullptr, true},  // no GLX either: no GL at all
      {{"GLX", "DRI2"}, nullptr, false},
      {{"DRI3", "GLX", "Present"}, nullptr, false},
      {{"GLX", "XFree86-DRI"}, nullptr, false},
      {{"GLX", "NV-GLX", "NV-CONTROL"}, nullptr, false},
      {{"GLX", "dri3", "DRI3-like"}, nullptr, true},  // X's names are matched whole, case and all
      // Told to draw in the server, GL is the server's, whatever it offers its clients.
      {xvfb, "1", false},
      {xvfb, "true", false},
      {xvfb, "", true},
      {xvfb, "0", true},
      {xvfb, "False", true},
      {{"DRI3"}, "0", false},
  };
  for (const auto& c : cases) {
    std::string what = "indirect " + std::string(c.alwaysIndirect ? c.alwaysIndirect : "unset") + ", offered:";
    for (const std::string& name : c.extensions) what += " " + name;
    EXPECT_EQ(XServerLeavesGlInSoftware(c.extensions, c.alwaysIndirect), c.software) << what;
  }
}

// An environment variable set (or unset) for a while, put back as it was.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~Variable() { Set(old_ ? old_->c_str() : nullptr); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  void Set(const char* value) {
    if (value) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

std::string RendererName(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "";
}

// The extensions the X server of a window offers.
std::vector<std::string> XExtensions(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
  int count = 0;
  char** names = XListExtensions(wm.info.x11.display, &count);
  std::vector<std::string> extensions(names, names + (names ? count : 0));
  if (names) XFreeExtensionList(names);
  return extensions;
}

// Whether a GL library or a Mesa driver is mapped into this process.
bool GlDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libGL") != std::string::npos || line.find("_dri.so") != std::string::npos) return true;
  return false;
}

std::string LastInfoLine() {
  std::string last;
  for (const LogLine& line : RecentLogLines())
    if (line.level == LogLevel::Info) last = line.text;
  return last;
}

// Run by CTest in an X server of its own (WindowRenderer.XWindow), which offers no direct
// rendering and whose OpenGL is Mesa's software one: anywhere else it finds what the server
// offers and what the GL there is, and expects the choice for them.
TEST(WindowRenderer, InAnXWindowSoftwareGlGivesWayToSdlsSoftwareRendererUnlessOneIsNamed) {
  const bool asked = std::getenv("FG_TEST_X_WINDOW") != nullptr;
  Variable named("SDL_RENDER_DRIVER", nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (asked) FAIL() << "no video: " << SDL_GetError();
    GTEST_SKIP() << "no video";
  }
  struct Quit {
    ~Quit() {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
  } quit;
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "x11") {
    if (asked) FAIL() << "SDL's " << driver << " video driver, not x11";
    GTEST_SKIP() << "needs an X window (SDL's " << driver << " driver here)";
  }

  // What a window makes with nothing named, first, before anything here loads GL.
  struct Made {
    std::string renderer;
    bool software = false;
    std::string log;
  };
  const auto make = [&](const char* name) {
    named.Set(name);
    ClearRecentLogLines();
    RenderTarget target(RenderTargetKind::Window, 540, 960);
    return Made{RendererName(target.sdl()), target.software(), LastInfoLine()};
  };
  const Made own = make(nullptr);
  const bool glLoaded = GlDriverLoaded();

  // The GL here, asked of SDL's GL renderer, which the player's SDL_RENDER_DRIVER keeps,
  // and whether the server leaves a GL client more than software.
  std::string gl;
  bool direct = false;
  {
    named.Set("opengl");
    RenderTarget target(RenderTargetKind::Window, 540, 960);
    ASSERT_EQ(RendererName(target.sdl()), "opengl");
    direct = !XServerLeavesGlInSoftware(XExtensions(target.window()), SDL_getenv("LIBGL_ALWAYS_INDIRECT"));
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(get, nullptr);
    const GLubyte* name = get(GL_RENDERER);
    ASSERT_NE(name, nullptr);
    gl = reinterpret_cast<const char*>(name);
  }
  const bool softwareGl = DrawsInSoftware(gl);
  if (asked) {
    ASSERT_TRUE(softwareGl) << "an X server of its own draws GL in software, not with " << gl;
    ASSERT_FALSE(direct) << "an X server of its own offers direct rendering";
  }
  // Told by the server alone, the choice costs no GL driver.
  if (!direct) {
    EXPECT_FALSE(glLoaded) << "a GL driver was loaded to choose the renderer";
  }

  // Nothing named: the software renderer where the server offers no direct rendering,
  // told by that alone; else where that GL draws in software, the log naming the GL.
  // Named: the one named, as before.
  std::string ownLog = "renderer software: the X server offers no direct rendering";
  if (direct)
    ownLog = softwareGl ? "renderer software: OpenGL here draws in software (" + gl + ")"
                        : "renderer opengl: SDL's choice (" + gl + ")";
  const struct {
    const char* named;
    std::string renderer;
    std::string log;
  } cases[] = {
      {nullptr, !direct || softwareGl ? "software" : "opengl", ownLog},
      {"opengl", "opengl", "renderer opengl: SDL_RENDER_DRIVER asks for opengl"},
      {"software", "software", "renderer software: SDL_RENDER_DRIVER asks for software"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("SDL_RENDER_DRIVER ") + (c.named ? c.named : "unset") + ", GL " + gl;
    const Made made = c.named ? make(c.named) : own;
    EXPECT_EQ(made.renderer, c.renderer) << what;
    EXPECT_EQ(made.software, c.renderer == "software") << what;
    EXPECT_EQ(made.log, c.log) << what;
  }
}

}  // namespace
}  // namespace fg::sdl_test
