#pragma once
// What the render benchmarks share: waiting until the renderer has drawn everything asked so far,
// so that the engine's path and the plain SDL path are timed to the same point (reading a pixel
// back cannot happen earlier).

#include <SDL.h>

#include <cstdint>

inline void sync(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    uint32_t one = 0;
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, &one, 4);
}
