#include "platform/sdl_renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/pictures.h"
#include "platform/runtime.h"
#include "platform/scene_file.h"
#include "platform/screen.h"

namespace fg {
namespace {

constexpr int kReferenceW = static_cast<int>(kReferenceWidth);
constexpr int kReferenceH = static_cast<int>(kReferenceHeight);
// The largest raster made of a vector picture, per side.
constexpr int kMaxRaster = 4096;
// A grown vector picture is rasterised this much larger than asked, so that small size
// changes (a pulsing button) do not rasterise it again every frame.
constexpr float kRasterHeadroom = 1.25f;
// Text textures not drawn for this many frames are let go.
constexpr std::uint64_t kTextKeepFrames = 300;

std::uint32_t Pack(Color c) {
  return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

int AlignOf(const std::string& align) {
  if (align == "left") return TTF_WRAPPED_ALIGN_LEFT;
  if (align == "right") return TTF_WRAPPED_ALIGN_RIGHT;
  return TTF_WRAPPED_ALIGN_CENTER;
}

SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  return texture;
}

}  // namespace

SdlRenderer::SdlRenderer(Target target, int windowWidth, int windowHeight) : target_(target) {
  if (target == Target::Window) {
    window_ = SDL_CreateWindow("Fruitglass", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_DestroyWindow(window_);
      throw std::runtime_error("cannot draw into the window: " + error);
    }
    // The 9:16 picture is letter-boxed into the window, and mouse positions arrive in
    // reference pixels.
    SDL_RenderSetLogicalSize(renderer_, kReferenceW, kReferenceH);
  } else {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kReferenceW, kReferenceH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("cannot make an offscreen picture: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
      const std::string error = SDL_GetError();
      SDL_FreeSurface(surface_);
      throw std::runtime_error("cannot draw offscreen: " + error);
    }
  }
  ttf_ = TTF_Init() == 0;
  if (!ttf_) LogWarning(std::string("no text drawing: ") + TTF_GetError());
}

SdlRenderer::~SdlRenderer() {
  for (auto& [_, entry] : texts_) SDL_DestroyTexture(entry.texture);
  for (auto& [_, picture] : pictures_)
    if (picture.texture) SDL_DestroyTexture(picture.texture);
  for (auto& [_, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
  SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

// ---------------------------------------------------------------- pictures

SdlRenderer::Picture* SdlRenderer::PictureFor(const Catalog& catalog, const std::string& name, float w, float h) {
  if (name.empty()) return nullptr;
  // Only catalog names reach the file system.
  const std::filesystem::path file = catalog.PictureFile(name);
  if (file.empty()) return nullptr;

  float scaleX = 1, scaleY = 1;
  if (window_) SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  const int needW = std::clamp(static_cast<int>(std::ceil(std::fabs(w) * scaleX)), 1, kMaxRaster);
  const int needH = std::clamp(static_cast<int>(std::ceil(std::fabs(h) * scaleY)), 1, kMaxRaster);

  auto it = pictures_.find(name);
  if (it != pictures_.end()) {
    Picture& p = it->second;
    if (!p.texture) return nullptr;
    const bool atMax = p.width >= kMaxRaster || p.height >= kMaxRaster;
    if (!p.vector || atMax || (needW <= p.width && needH <= p.height)) return &p;
  }

  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    LogWarning("cannot open picture " + name + ": " + SDL_GetError());
    pictures_[name] = {};
    return nullptr;
  }
  const bool vector = IMG_isSVG(rw) != 0;
  SDL_Surface* surface = nullptr;
  if (vector && it != pictures_.end()) {
    // Grows the raster to cover the size asked for, keeping the picture's proportions.
    const Picture& old = it->second;
    const float k = std::max(static_cast<float>(needW) / old.width, static_cast<float>(needH) / old.height) *
                    kRasterHeadroom;
    const int width = std::clamp(static_cast<int>(std::ceil(old.width * k)), 1, kMaxRaster);
    const int height = std::clamp(static_cast<int>(std::ceil(old.height * k)), 1, kMaxRaster);
    surface = IMG_LoadSizedSVG_RW(rw, width, height);
  } else {
    surface = IMG_Load_RW(rw, 0);
  }
  SDL_RWclose(rw);
  if (!surface) {
    LogWarning("cannot read picture " + name + ": " + IMG_GetError());
    if (it == pictures_.end()) pictures_[name] = {};
    return it == pictures_.end() ? nullptr : &it->second;
  }
  Picture fresh{TextureFrom(renderer_, surface), surface->w, surface->h, vector};
  SDL_FreeSurface(surface);
  if (!fresh.texture) return it == pictures_.end() ? nullptr : &it->second;
  Picture& slot = pictures_[name];
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  slot = fresh;
  // A vector picture first read at its own size may still be too small.
  if (vector && it == pictures_.end() && (needW > slot.width || needH > slot.height))
    return PictureFor(catalog, name, w, h);
  return &slot;
}

void SdlRenderer::DrawPicture(const Catalog& catalog, const std::string& name, const SDL_FRect& rect, Color tint) {
  if (name.empty() || tint.a == 0) return;
  Picture* p = PictureFor(catalog, name, rect.w, rect.h);
  if (!p) {
    ++stats_.missing;
    return;
  }
  SDL_SetTextureColorMod(p->texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(p->texture, tint.a);
  SDL_FRect dst = rect;
  int flip = SDL_FLIP_NONE;
  if (dst.w < 0) {
    dst.x += dst.w;
    dst.w = -dst.w;
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if (dst.h < 0) {
    dst.y += dst.h;
    dst.h = -dst.h;
    flip |= SDL_FLIP_VERTICAL;
  }
  SDL_RenderCopyExF(renderer_, p->texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::FillRect(const SDL_FRect& rect, Color color) {
  if (color.a == 0) return;
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &rect);
}

// ---------------------------------------------------------------- text

TTF_Font* SdlRenderer::Font(const Catalog& catalog, int size, bool bold) {
  const auto key = std::make_pair(size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::filesystem::path file = catalog.assetDir() / "fonts" / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  TTF_Font* font = TTF_OpenFont(file.string().c_str(), size);
  if (!font) LogWarning("cannot open font " + file.string() + ": " + TTF_GetError());
  fonts_[key] = font;
  return font;
}

void SdlRenderer::DrawText(const Catalog& catalog, const Text& text, const Rect& rect) {
  if (!ttf_ || text.text.empty() || text.fontSize <= 0 || text.color.a == 0) return;
  TTF_Font* font = Font(catalog, text.fontSize, text.bold);
  if (!font) return;
  int lineW = 0, lineH = 0;
  if (TTF_SizeUTF8(font, text.text.c_str(), &lineW, &lineH) != 0) return;
  const bool wrap = lineW > rect.w || text.text.find('\n') != std::string::npos;
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(rect.w)) : 0;
  const int align = AlignOf(text.align);
  const Color opaque{text.color.r, text.color.g, text.color.b, 255};
  TextKey key{text.text, text.fontSize, Pack(opaque), text.bold, wrapWidth, wrap ? align : 0};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    const SDL_Color c{opaque.r, opaque.g, opaque.b, 255};
    SDL_Surface* surface = nullptr;
    if (wrap) {
      TTF_SetFontWrappedAlign(font, align);
      surface = TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), c, static_cast<Uint32>(wrapWidth));
    } else {
      surface = TTF_RenderUTF8_Blended(font, text.text.c_str(), c);
    }
    TextEntry entry;
    if (surface) {
      entry.texture = TextureFrom(renderer_, surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
    }
    if (!entry.texture) return;
    it = texts_.emplace(std::move(key), entry).first;
  }
  TextEntry& e = it->second;
  e.lastUsed = frame_;
  float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
  // A word longer than the rectangle is wide is shrunk to fit rather than spill out.
  if (rect.w > 0 && w > rect.w) {
    h *= rect.w / w;
    w = rect.w;
  }
  float x = rect.x + (rect.w - w) / 2;
  if (text.align == "left") x = rect.x;
  if (text.align == "right") x = rect.x + rect.w - w;
  const SDL_FRect dst{x, rect.y + (rect.h - h) / 2, w, h};
  SDL_SetTextureAlphaMod(e.texture, text.color.a);
  SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
  ++stats_.texts;
}

void SdlRenderer::DropUnusedTexts() {
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.lastUsed + kTextKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------- the frame

void SdlRenderer::DrawParticles(Runtime& runtime, const ParticleEffect& effect) {
  const bool screen = effect.onScreen();
  const Vec2 origin = effect.origin();
  const float scale = screen ? 1.0f : kReferenceHeight / Runtime::kViewHeight;
  for (const ParticleEffect::Particle& p : effect.particles()) {
    const float size = effect.SizeOf(p) * scale;
    const Color color = effect.ColorOf(p);
    const Vec2 at = screen ? Vec2{origin.x + p.position.x, origin.y + p.position.y}
                           : Runtime::WorldToScreen({origin.x + p.position.x, origin.y + p.position.y});
    const SDL_FRect rect{at.x - size / 2, at.y - size / 2, size, size};
    if (p.picture >= 0 && p.picture < static_cast<int>(effect.pictures.size())) {
      DrawPicture(runtime.catalog(), effect.pictures[static_cast<std::size_t>(p.picture)].name, rect, color);
    } else {
      FillRect(rect, color);
    }
    ++stats_.particles;
  }
}

void SdlRenderer::DrawScreenTree(Runtime& runtime, const Object& object) {
  if (!object.activeSelf()) return;
  const Catalog& catalog = runtime.catalog();
  const Rect r = object.ScreenRect();
  const SDL_FRect rect{r.x, r.y, r.w, r.h};
  // An element's image goes under its text, and its particles over both.
  for (const Image* image : object.GetAll<Image>()) {
    if (image->picture.name.empty()) {
      FillRect(rect, image->color);
      ++stats_.images;
    } else {
      const int before = stats_.missing;
      DrawPicture(catalog, image->picture.name, rect, image->color);
      if (stats_.missing == before) ++stats_.images;
    }
  }
  for (const Text* text : object.GetAll<Text>()) DrawText(catalog, *text, r);
  for (const ParticleEffect* effect : object.GetAll<ParticleEffect>()) DrawParticles(runtime, *effect);
  for (std::size_t i = 0; i < object.childCount(); ++i) DrawScreenTree(runtime, *object.child(i));
}

void SdlRenderer::Draw(Runtime& runtime) {
  ++frame_;
  stats_ = {};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  struct WorldSprite {
    float z;
    std::size_t rank;
    const Sprite* sprite;
    Vec3 position;
  };
  struct ScreenRoot {
    int order;
    std::size_t rank;
    const Object* object;
  };
  std::vector<WorldSprite> sprites;
  std::vector<const ParticleEffect*> effects;
  std::vector<ScreenRoot> screens;
  std::size_t rank = 0;
  // One walk over the active objects, in hierarchy order.
  auto visit = [&](auto& self, const Object& o, bool underScreen) -> void {
    if (!o.activeSelf()) return;
    ++rank;
    const Screen* screen = o.Get<Screen>();
    if (screen && !underScreen) screens.push_back({screen->order, rank, &o});
    const bool inScreen = underScreen || screen;
    for (const auto& component : o.components()) {
      if (const auto* sprite = dynamic_cast<const Sprite*>(component.get())) {
        if (!inScreen) sprites.push_back({o.position().z, rank, sprite, o.position()});
      } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
        if (!inScreen) effects.push_back(effect);
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i), inScreen);
  };
  for (Object* root : runtime.Roots()) visit(visit, *root, false);

  // Larger z first, so that smaller z is drawn over it.
  std::stable_sort(sprites.begin(), sprites.end(), [](const WorldSprite& a, const WorldSprite& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.rank < b.rank;
  });
  const float scale = kReferenceHeight / Runtime::kViewHeight;
  for (const WorldSprite& s : sprites) {
    if (s.sprite->picture.name.empty()) continue;
    const Vec2 c = Runtime::WorldToScreen({s.position.x, s.position.y});
    const float w = s.sprite->size.x * scale, h = s.sprite->size.y * scale;
    const int before = stats_.missing;
    DrawPicture(runtime.catalog(), s.sprite->picture.name, {c.x - w / 2, c.y - h / 2, w, h}, s.sprite->color);
    if (stats_.missing == before) ++stats_.sprites;
  }
  for (const ParticleEffect* effect : effects) DrawParticles(runtime, *effect);

  std::stable_sort(screens.begin(), screens.end(),
                   [](const ScreenRoot& a, const ScreenRoot& b) { return a.order < b.order; });
  for (const ScreenRoot& s : screens) DrawScreenTree(runtime, *s.object);

  DropUnusedTexts();
  if (window_) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
}

// ---------------------------------------------------------------- offscreen

bool SdlRenderer::SavePng(const std::filesystem::path& file) const {
  if (!surface_) return false;
  if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
    LogError("cannot write " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

Color SdlRenderer::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  std::uint32_t pixel = 0;
  SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  Color c;
  SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool SaveScreenshot(Runtime& runtime, const std::filesystem::path& png) {
  try {
    SdlRenderer offscreen(SdlRenderer::Target::Offscreen);
    offscreen.Draw(runtime);
    return offscreen.SavePng(png);
  } catch (const std::runtime_error& e) {
    LogError(e.what());
    return false;
  }
}

}  // namespace fg
