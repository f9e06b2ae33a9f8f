#pragma once
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Object.h"

struct SDL_Renderer;

namespace tl {

// Places every object of a tree: its layout rectangle (canvas pixels) and
// its world transform with the poses of it and its parents.
void ComputeLayout(Object* root, const Rect& canvas);
Affine WorldTransform(const Object* o);

// Draws scene trees with an SDL renderer, into a window or an offscreen
// surface: the same code for both, so a screenshot is what the window shows.
class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Canvas pixels to output pixels: scale, then offset (letterboxing).
    void SetViewport(float scale, Vec2 offset);
    // A frame: Clear, the trees to draw, then Finish to draw them. With
    // `onlyChanged`, and an output that still shows the last finished frame
    // (the software renderer's window), only what changed is drawn again.
    void Clear(Color color);
    void DrawTree(Object* root);
    void Finish(bool onlyChanged = false);
    // A cheap fingerprint of what the last DrawTree drew, to skip unchanged frames.
    uint64_t Fingerprint(Object* root) const;
    void DropCaches();

    // The textures kept between frames: whatever the current frame (from its
    // Clear on) draws, and beyond that the most recently drawn within these bounds.
    static constexpr size_t MaxPictures = 96;
    static constexpr size_t MaxPictureBytes = size_t(24) << 20;
    static constexpr size_t MaxTexts = 400;
    static constexpr size_t MaxTextBytes = size_t(6) << 20;
    // The software renderer's pictures and texts resampled to the sizes they show at.
    static constexpr size_t MaxResampled = 600;
    static constexpr size_t MaxResampledBytes = size_t(16) << 20;
    static constexpr size_t MaxSizesPerPiece = 4;
    // Ten seconds of frames: a texture no frame drew for longer goes.
    static constexpr uint64_t KeepUnusedFrames = 600;
    struct CacheUse {
        size_t pictures = 0, pictureBytes = 0, texts = 0, textBytes = 0, resampled = 0, resampledBytes = 0;
    };
    CacheUse Caches() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// What a window shows around the letterboxed canvas.
inline constexpr Color WindowBackground{0.02f, 0.04f, 0.08f, 1};

// Saves the tree drawn at canvas size into a PNG file (headless or not).
// With an output size (a window's pixels) the canvas is letterboxed into it
// as the window shows it.
bool RenderTreeToPng(Object* root, Object* overlayRoot, Vec2 canvasSize, const std::string& file,
                     Vec2 outputSize = {0, 0});

}  // namespace tl
