// Which renderer a window draws with: SDL's software one where the OpenGL it would get
// draws in software, SDL's own choice otherwise, and the one the player names always.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"
#include "sdl/render_target.h"
#include "sdl/window_renderer.h"

namespace fg::engine_test {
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

std::string LastInfoLine() {
  std::string last;
  for (const LogLine& line : RecentLogLines())
    if (line.level == LogLevel::Info) last = line.text;
  return last;
}

// Run by CTest in an X server of its own (WindowRenderer.XWindow), whose OpenGL is Mesa's
// software one: anywhere else it finds what the GL there is and expects the choice for it.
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

  // The GL here, asked of SDL's GL renderer, which the player's SDL_RENDER_DRIVER keeps.
  std::string gl;
  {
    named.Set("opengl");
    RenderTarget target(RenderTargetKind::Window, 540, 960);
    ASSERT_EQ(RendererName(target.sdl()), "opengl");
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
  }

  // Nothing named: the software renderer where that GL draws in software, and the log
  // says so, naming the GL. Named: the one named, as before.
  const struct {
    const char* named;
    std::string renderer;
    std::string log;
  } cases[] = {
      {nullptr, softwareGl ? "software" : "opengl",
       softwareGl ? "renderer software: OpenGL here draws in software (" + gl + ")"
                  : "renderer opengl: SDL's choice (" + gl + ")"},
      {"opengl", "opengl", "renderer opengl: SDL_RENDER_DRIVER asks for opengl"},
      {"software", "software", "renderer software: SDL_RENDER_DRIVER asks for software"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("SDL_RENDER_DRIVER ") + (c.named ? c.named : "unset") + ", GL " + gl;
    named.Set(c.named);
    ClearRecentLogLines();
    RenderTarget target(RenderTargetKind::Window, 540, 960);
    EXPECT_EQ(RendererName(target.sdl()), c.renderer) << what;
    EXPECT_EQ(target.software(), c.renderer == "software") << what;
    EXPECT_EQ(LastInfoLine(), c.log) << what;
  }
}

}  // namespace
}  // namespace fg::engine_test
