/*
 * Turns text labels into textures and reuses them from frame to frame while their look stays the
 * same. Prepare and Draw both go through Made, which gets a font, finds or renders the label's
 * texture and stamps it with the frame; a label prepared early therefore costs Draw no rendering.
 * DropUnused destroys what has not been stamped lately, so a frame left on the screen needs
 * KeepShown before it.
 */
#include "sdl/text_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/frame_list.h"
#include "engine/log.h"
#include "engine/packaged_file.h"
#include "engine/scene_file.h"
#include "engine/types.h"
#include "sdl/render_target.h"
#include "sdl/sdl_files.h"
#include "sdl/sdl_rect.h"

namespace fg {
namespace {

std::uint32_t Pack(Color c) {
  return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

int AlignOf(const std::string& align) {
  if (align == "left") return TTF_WRAPPED_ALIGN_LEFT;
  if (align == "right") return TTF_WRAPPED_ALIGN_RIGHT;
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(RenderTarget& target) : target_(target) {
  ttf_ = TTF_Init() == 0;
  if (!ttf_) LogWarning(std::string("no text drawing: ") + TTF_GetError());
}

TextCache::~TextCache() {
  // Fonts are closed before TTF_Quit shuts the library they belong to, and while the file bytes in
  // fontFiles_ they read from still exist.
  for (auto& [_, entry] : texts_) SDL_DestroyTexture(entry.texture);
  for (auto& [_, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
}

TTF_Font* TextCache::Font(const Catalog& catalog, int size, bool bold) {
  const auto key = std::make_pair(size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::filesystem::path file = catalog.assetDir() / "fonts" / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  // Read once for all its sizes; a file that cannot be read or opened is said once.
  auto [entry, first] = fontFiles_.try_emplace(file.string());
  FontFile& read = entry->second;
  std::string why;
  if (first) {
    read.bytes = ReadPackagedFile(file, kLargestFontFile, why);
    if (!read.bytes) LogWarning("cannot open font " + ShownFileName(file.string()) + ": " + why);
  }
  TTF_Font* font = nullptr;
  if (read.bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(read.bytes->data(), static_cast<int>(read.bytes->size()));
    font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (font) {
      ++read.opened;
    } else {
      LogWarning("cannot open font " + ShownFileName(file.string()) + ": " + TTF_GetError());
      // An open font goes on reading its glyphs from these bytes, so they are let go only when no
      // size was ever opened from them.
      if (read.opened == 0) read.bytes.reset();
    }
  }
  // A failure is kept too, as null, so the same size is neither tried nor logged again on later
  // frames.
  fonts_[key] = font;
  return font;
}

TextCache::Entry* TextCache::Made(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame) {
  const SDL_FRect rect = ToSdl(label.rect);
  const int align = AlignOf(label.align);
  // Centred text is centred on what shows: blanks at its end take no room.
  std::string trimmed;
  const std::string* shown = &label.text;
  if (align == TTF_WRAPPED_ALIGN_CENTER && label.text.back() == ' ') {
    // For "Ab  " the last other character is at 1, so 2 characters stay; for blanks alone npos + 1
    // wraps to 0 and leaves nothing to draw.
    trimmed = label.text.substr(0, label.text.find_last_not_of(' ') + 1);
    if (trimmed.empty()) return nullptr;
    shown = &trimmed;
  }
  TTF_Font* font = Font(catalog, label.fontSize, label.bold);
  if (!font) return nullptr;
  int lineW = 0, lineH = 0;
  if (TTF_SizeUTF8(font, shown->c_str(), &lineW, &lineH) != 0) return nullptr;
  const bool wrap = lineW > rect.w || shown->find('\n') != std::string::npos;
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(rect.w)) : 0;
  const Color opaque{label.color.r, label.color.g, label.color.b, 255};
  // At font size 18 an outline of 9 is cut to 18 / 4 = 4.
  const int outline = std::clamp(label.outline, 0, label.fontSize / 4);
  const Color rim{label.outlineColor.r, label.outlineColor.g, label.outlineColor.b, 255};
  // Alpha is left out of the key and put on when drawing, so a fading label keeps one texture.
  // Alignment and rim colour are 0 where they would not show, so labels that look the same share
  // an entry.
  Key key{*shown, label.fontSize, Pack(opaque), label.bold, wrapWidth, wrap ? align : 0, outline,
              outline ? Pack(rim) : 0};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    auto render = [&](const Color& colour) {
      const SDL_Color c{colour.r, colour.g, colour.b, 255};
      if (!wrap) return TTF_RenderUTF8_Blended(font, shown->c_str(), c);
      TTF_SetFontWrappedAlign(font, align);
      return TTF_RenderUTF8_Blended_Wrapped(font, shown->c_str(), c, static_cast<Uint32>(wrapWidth));
    };
    SDL_Surface* surface = render(opaque);
    if (surface && outline > 0) {
      // The glyphs drawn fat in the rim colour, the glyphs themselves laid over their middle.
      TTF_SetFontOutline(font, outline);
      SDL_Surface* back = render(rim);
      // The font is shared by the labels of its size and weight, so an outline left on would
      // fatten the next one rendered.
      TTF_SetFontOutline(font, 0);
      if (back) {
        SDL_Rect at{outline, outline, surface->w, surface->h};
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(surface, nullptr, back, &at);
        SDL_FreeSurface(surface);
        surface = back;
      }
    }
    Entry entry;
    if (surface) {
      entry.texture = TextureFrom(target_.sdl(), surface);
      entry.width = surface->w;
      entry.height = surface->h;
      SDL_FreeSurface(surface);
    }
    if (!entry.texture) return nullptr;
    it = texts_.emplace(std::move(key), entry).first;
  }
  it->second.lastUsed = frame;
  return &it->second;
}

void TextCache::Prepare(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame) {
  Made(catalog, label, frame);
}

bool TextCache::Draw(const Catalog& catalog, const DrawCommand& label, std::uint64_t frame) {
  Entry* made = Made(catalog, label, frame);
  if (!made) return false;
  Entry& e = *made;
  shown_.push_back(&e);
  const SDL_FRect rect = ToSdl(label.rect);
  float w = static_cast<float>(e.width), h = static_cast<float>(e.height);
  // A word longer than the rectangle is wide is shrunk to fit rather than spill out.
  if (rect.w > 0 && w > rect.w) {
    // Height first, while w still holds the old width: a 125 x 40 picture in a rectangle 100 wide
    // becomes 100 x 32.
    h *= rect.w / w;
    w = rect.w;
  }
  float x = rect.x + (rect.w - w) / 2;
  if (label.align == "left") x = rect.x;
  if (label.align == "right") x = rect.x + rect.w - w;
  const SDL_FRect dst{x, rect.y + (rect.h - h) / 2, w, h};
  SDL_SetTextureAlphaMod(e.texture, label.color.a);
  SDL_RenderCopyF(target_.sdl(), e.texture, nullptr, &dst);
  return true;
}

void TextCache::DropUnused(std::uint64_t frame) {
  for (auto it = texts_.begin(); it != texts_.end();) {
    // Added on the left because frame numbers are unsigned: subtracting from an early frame would
    // wrap round and drop entries still in use.
    if (it->second.lastUsed + kUnusedFramesKept < frame) {
      SDL_DestroyTexture(it->second.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::KeepShown(std::uint64_t frame) {
  for (Entry* e : shown_) e->lastUsed = frame;
}

}  // namespace fg
