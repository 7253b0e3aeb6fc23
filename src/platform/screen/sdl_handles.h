#pragma once
// Owning holders for the SDL and SDL_ttf handles of the screen layer. Only sources of
// platform/screen include this (it pulls in SDL's headers); public headers forward-declare
// the SDL types they mention.
//
//   SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace pelko {

struct SdlDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

using SdlSurface = std::unique_ptr<SDL_Surface, SdlDeleter>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlDeleter>;
using TtfFont = std::unique_ptr<TTF_Font, SdlDeleter>;

}  // namespace pelko
