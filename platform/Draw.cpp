#include "platform/Draw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Ui.h"

namespace tl {

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
        return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

namespace {

Affine PoseTransform(const Object* o) {
    // Scale and rotate about the pivot point, then move by the pose offset.
    const Rect& r = o->worldRect;
    Vec2 p{r.x + r.w * o->rect.pivot.x, r.y + r.h * o->rect.pivot.y};
    float rad = o->pose.rotation * float(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    float sx = o->pose.scale.x, sy = o->pose.scale.y;
    Affine m{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
    Vec2 moved = p + o->pose.offset;
    m.tx = moved.x - (m.a * p.x + m.c * p.y);
    m.ty = moved.y - (m.b * p.x + m.d * p.y);
    return m;
}

void Place(Object* o, const Rect& parentRect, const Affine& parentWorld) {
    o->worldRect = o->rect.Resolve(parentRect);
    o->worldTransform = parentWorld * PoseTransform(o);
    for (auto& child : o->Children())
        if (child->ActiveSelf())
            Place(child.get(), o->worldRect, o->worldTransform);
}

}  // namespace

void ComputeLayout(Object* root, const Rect& canvas) {
    root->worldRect = canvas;
    root->worldTransform = {};
    for (auto& child : root->Children())
        if (child->ActiveSelf())
            Place(child.get(), canvas, root->worldTransform);
}

Affine WorldTransform(const Object* o) { return o->worldTransform; }

// ---------------------------------------------------------------------------

struct Painter::Impl {
    SDL_Renderer* renderer;
    float scale = 1;
    Vec2 offset{0, 0};

    struct Tex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUse = 0;
        size_t Bytes() const { return size_t(w) * size_t(h) * 4; }
    };
    using Cache = std::unordered_map<std::string, Tex>;
    Cache pictures;
    std::unordered_map<std::string, bool> missing;
    std::map<std::pair<int, int>, TTF_Font*> fonts;  // (weight, pixel size)
    Cache texts;
    size_t pictureBytes = 0, textBytes = 0;
    uint64_t frame = 0;

    explicit Impl(SDL_Renderer* r) : renderer(r) {
        if (!TTF_WasInit() && TTF_Init() != 0)
            Log::Error(std::string("Text: ") + TTF_GetError());
    }

    ~Impl() { Drop(); }

    void Drop() {
        for (auto& [k, t] : pictures)
            if (t.texture) SDL_DestroyTexture(t.texture);
        for (auto& [k, t] : texts)
            if (t.texture) SDL_DestroyTexture(t.texture);
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        pictures.clear();
        texts.clear();
        fonts.clear();
        pictureBytes = textBytes = 0;
    }

    // Room for one more texture of `incoming` bytes: whatever this frame drew
    // stays; beyond that each cache keeps the most recently drawn textures
    // within its bounds, so a long session's question pictures and changing
    // texts do not pile up.
    void MakeRoom(Cache& cache, size_t& bytes, size_t maxCount, size_t maxBytes, size_t incoming) const {
        auto full = [&] { return cache.size() + 1 > maxCount || bytes + incoming > maxBytes; };
        if (!full())
            return;
        std::vector<Cache::iterator> old;
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (it->second.lastUse < frame)
                old.push_back(it);
        std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
        for (auto it : old) {
            if (!full())
                break;
            bytes -= it->second.Bytes();
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            cache.erase(it);
        }
    }

    Vec2 Out(const Affine& m, Vec2 p) const {
        Vec2 w = m.Apply(p);
        return {w.x * scale + offset.x, w.y * scale + offset.y};
    }

    Tex* Picture(const std::string& path) {
        if (path.empty())
            return nullptr;
        if (auto it = pictures.find(path); it != pictures.end()) {
            it->second.lastUse = frame;
            return &it->second;
        }
        if (missing.count(path))
            return nullptr;
        auto file = Resources::LocatePicture(path);
        SDL_Surface* surface = file ? IMG_Load(file->c_str()) : nullptr;
        if (!surface) {
            missing[path] = true;
            Log::WarningOnce("Picture not found: " + path);
            return nullptr;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
        Tex tex{t, surface->w, surface->h, frame};
        SDL_FreeSurface(surface);
        if (!t) {
            missing[path] = true;
            Log::WarningOnce("Picture could not be made a texture: " + path);
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        MakeRoom(pictures, pictureBytes, Painter::MaxPictures, Painter::MaxPictureBytes, tex.Bytes());
        pictureBytes += tex.Bytes();
        return &(pictures[path] = tex);
    }

    TTF_Font* Font(FontWeight weight, int px) {
        auto key = std::make_pair(int(weight), px);
        if (auto it = fonts.find(key); it != fonts.end())
            return it->second;
        static const char* names[] = {"Inter-Regular", "Inter-Medium", "Inter-SemiBold",
                                      "Inter-Bold",    "Inter-ExtraBold", "Inter-Black"};
        auto file = Resources::LocateFont(names[int(weight)]);
        if (!file)
            file = Resources::LocateFont("DejaVuSans-Bold");
        TTF_Font* f = file ? TTF_OpenFont(file->c_str(), px) : nullptr;
        if (!f)
            Log::WarningOnce("Font not found for text");
        fonts[key] = f;
        return f;
    }

    // The rasterised text, at the output's pixel density, shrunk to fit when asked.
    Tex* TextTexture(const Text& t, const Rect& box, float& pxUsed) {
        if (t.text.empty())
            return nullptr;
        float density = scale;
        int boxW = std::max(1, int(box.w * density));
        int boxH = std::max(1, int(box.h * density));
        float size = t.size;
        std::string key = t.text + '\x1f' + std::to_string(int(t.weight)) + '\x1f' + std::to_string(int(size * 10)) +
                          '\x1f' + std::to_string(t.wrap ? boxW : 0) + '\x1f' + std::to_string(int(t.align)) + '\x1f' +
                          std::to_string(int(t.minSize * 10)) + '\x1f' + std::to_string(boxH);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUse = frame;
            pxUsed = float(it->second.h);
            return &it->second;
        }
        SDL_Surface* surface = nullptr;
        for (int attempt = 0; attempt < 12; ++attempt) {
            int px = std::max(6, int(std::lround(size * density)));
            TTF_Font* font = Font(t.weight, px);
            if (!font)
                return nullptr;
            TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                          : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
            SDL_Color white{255, 255, 255, 255};
            if (surface)
                SDL_FreeSurface(surface);
            surface = t.wrap ? TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, Uint32(boxW))
                             : TTF_RenderUTF8_Blended(font, t.text.c_str(), white);
            if (!surface)
                return nullptr;
            bool fits = surface->h <= boxH && surface->w <= boxW + 2;
            if (t.minSize <= 0 || fits || size <= t.minSize)
                break;
            size = std::max(t.minSize, size * 0.9f);
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
        Tex out{tex, surface->w, surface->h, frame};
        SDL_FreeSurface(surface);
        if (!tex)
            return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        pxUsed = float(out.h);
        MakeRoom(texts, textBytes, Painter::MaxTexts, Painter::MaxTextBytes, out.Bytes());
        textBytes += out.Bytes();
        return &(texts[key] = out);
    }

    static SDL_Color ToSdl(const Color& c) {
        auto u = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return {u(c.r), u(c.g), u(c.b), u(c.a)};
    }

    // A textured quad: canvas rectangle `dst` with texture rectangle `src`
    // (in 0..1), transformed by `m`.
    void Quad(SDL_Texture* tex, const Affine& m, Rect dst, Rect src, const Color& c) {
        SDL_Color col = ToSdl(c);
        if (col.a == 0)
            return;
        if (tex && (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f)) {
            // A turned picture goes through the renderer's own rotated copy:
            // the software renderer's textured triangles are unreliable once
            // they are not axis-aligned (wrong pixels, or a crash near the edges).
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
            float angle = std::atan2(m.b, m.a) * 180.0f / float(M_PI);
            Vec2 centre = Out(m, dst.Center());
            SDL_FRect out{0, 0, dst.w * sx * scale, dst.h * sy * scale};
            out.x = centre.x - out.w / 2;
            out.y = centre.y - out.h / 2;
            SDL_Rect from{int(std::lround(src.x * float(tw))), int(std::lround(src.y * float(th))),
                          std::max(1, int(std::lround(src.w * float(tw)))), std::max(1, int(std::lround(src.h * float(th))))};
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_RenderCopyExF(renderer, tex, &from, &out, double(angle), nullptr, SDL_FLIP_NONE);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            return;
        }
        Vec2 p[4] = {Out(m, {dst.x, dst.y}), Out(m, {dst.x + dst.w, dst.y}), Out(m, {dst.x + dst.w, dst.y + dst.h}),
                     Out(m, {dst.x, dst.y + dst.h})};
        float u[4] = {src.x, src.x + src.w, src.x + src.w, src.x};
        float v[4] = {src.y, src.y, src.y + src.h, src.y + src.h};
        SDL_Vertex verts[4];
        for (int i = 0; i < 4; ++i)
            verts[i] = SDL_Vertex{{p[i].x, p[i].y}, col, {u[i], v[i]}};
        int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, tex, verts, 4, idx, 6);
    }

    void RadialFill(SDL_Texture* tex, const Affine& m, Rect dst, float amount, bool clockwise, const Color& c) {
        amount = std::clamp(amount, 0.0f, 1.0f);
        if (amount <= 0)
            return;
        SDL_Color col = ToSdl(c);
        const int steps = std::max(2, int(96 * amount));
        std::vector<SDL_Vertex> verts;
        std::vector<int> idx;
        Vec2 center = dst.Center();
        auto vert = [&](Vec2 q) {
            float uu = (q.x - dst.x) / dst.w, vv = (q.y - dst.y) / dst.h;
            Vec2 o = Out(m, q);
            return SDL_Vertex{{o.x, o.y}, col, {uu, vv}};
        };
        verts.push_back(vert(center));
        for (int i = 0; i <= steps; ++i) {
            // From the top, clockwise (or the other way).
            float ang = float(2 * M_PI) * amount * float(i) / float(steps);
            if (!clockwise)
                ang = -ang;
            float dx = std::sin(ang), dy = -std::cos(ang);
            // Ray from the centre to the rectangle's edge.
            float tx = std::fabs(dx) > 1e-6f ? (dst.w / 2) / std::fabs(dx) : 1e9f;
            float ty = std::fabs(dy) > 1e-6f ? (dst.h / 2) / std::fabs(dy) : 1e9f;
            float t = std::min(tx, ty);
            verts.push_back(vert({center.x + dx * t, center.y + dy * t}));
            if (i > 0) {
                idx.push_back(0);
                idx.push_back(int(verts.size()) - 2);
                idx.push_back(int(verts.size()) - 1);
            }
        }
        SDL_RenderGeometry(renderer, tex, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    }

    void DrawImage(const Object* o, const Image& img, float alpha) {
        Color c = img.color * o->pose.tint;
        c.a *= alpha;
        if (c.a <= 0.001f)
            return;
        Rect r = o->worldRect;
        const Affine& m = o->worldTransform;
        Tex* t = Picture(img.picture.path);
        if (!img.picture.Empty() && !t)
            return;
        SDL_Texture* tex = t ? t->texture : nullptr;
        if (img.preserveAspect && t && t->w > 0 && t->h > 0) {
            float ar = float(t->w) / float(t->h);
            if (r.w / r.h > ar) {
                float w = r.h * ar;
                r.x += (r.w - w) / 2;
                r.w = w;
            } else {
                float h = r.w / ar;
                r.y += (r.h - h) / 2;
                r.h = h;
            }
        }
        if (img.fillMethod == FillMethod::Radial) {
            RadialFill(tex, m, r, img.fillAmount, img.fillForward, c);
            return;
        }
        Rect src{0, 0, 1, 1};
        if (img.fillMethod == FillMethod::Horizontal) {
            float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
            if (img.fillForward) {
                r.w *= f;
                src.w = f;
            } else {
                r.x += r.w * (1 - f);
                r.w *= f;
                src.x = 1 - f;
                src.w = f;
            }
        } else if (img.fillMethod == FillMethod::Vertical) {
            float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
            // From the bottom up.
            r.y += r.h * (1 - f);
            r.h *= f;
            src.y = 1 - f;
            src.h = f;
        }
        if (img.Sliced() && t && img.fillMethod == FillMethod::None) {
            float tw = float(t->w), th = float(t->h);
            float L = img.slice[0], T = img.slice[1], R = img.slice[2], B = img.slice[3];
            float s = img.sliceScale;
            // Borders never overlap, even on small rectangles.
            float k = std::min({1.0f, r.w / std::max(1.0f, (L + R) * s), r.h / std::max(1.0f, (T + B) * s)});
            float dl = L * s * k, dt = T * s * k, dr = R * s * k, db = B * s * k;
            float xs[4] = {r.x, r.x + dl, r.x + r.w - dr, r.x + r.w};
            float ys[4] = {r.y, r.y + dt, r.y + r.h - db, r.y + r.h};
            float us[4] = {0, L / tw, 1 - R / tw, 1};
            float vs[4] = {0, T / th, 1 - B / th, 1};
            bool turned = std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f;
            if (turned) {
                for (int yi = 0; yi < 3; ++yi)
                    for (int xi = 0; xi < 3; ++xi) {
                        Rect d{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
                        if (d.w > 0 && d.h > 0)
                            Quad(tex, m, d, {us[xi], vs[yi], us[xi + 1] - us[xi], vs[yi + 1] - vs[yi]}, c);
                    }
                return;
            }
            // One mesh with shared corners, so neighbouring pieces meet without seams.
            SDL_Color col = ToSdl(c);
            SDL_Vertex verts[16];
            // Grid lines on whole output pixels: the renderer draws each piece
            // as its own rectangle, and unrounded edges leave hairline gaps.
            for (int yi = 0; yi < 4; ++yi)
                for (int xi = 0; xi < 4; ++xi) {
                    Vec2 o = Out(m, {xs[xi], ys[yi]});
                    verts[yi * 4 + xi] = SDL_Vertex{{std::round(o.x), std::round(o.y)}, col, {us[xi], vs[yi]}};
                }
            int idx[54];
            int n = 0;
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi) {
                    if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0)
                        continue;
                    int a = yi * 4 + xi, b = a + 1, d = a + 4, e = d + 1;
                    int quad[6] = {a, b, e, a, e, d};
                    for (int q : quad)
                        idx[n++] = q;
                }
            if (col.a > 0 && n > 0)
                SDL_RenderGeometry(renderer, tex, verts, 16, idx, n);
            return;
        }
        Quad(tex, m, r, src, c);
    }

    void DrawText(const Object* o, const Text& t, float alpha) {
        Color c = t.color * o->pose.tint;
        c.a *= alpha;
        if (c.a <= 0.001f || t.text.empty())
            return;
        Rect box = o->worldRect;
        float pxH = 0;
        Tex* tex = TextTexture(t, box, pxH);
        if (!tex)
            return;
        float w = float(tex->w) / scale, h = float(tex->h) / scale;
        float x = t.align == TextAlign::Left ? box.x : t.align == TextAlign::Right ? box.x + box.w - w : box.x + (box.w - w) / 2;
        float y = t.valign == TextVAlign::Top ? box.y : t.valign == TextVAlign::Bottom ? box.y + box.h - h : box.y + (box.h - h) / 2;
        if (t.shadow) {
            Color sc = t.shadowColor;
            sc.a *= alpha;
            Quad(tex->texture, o->worldTransform, {x + t.shadowOffset * 0.5f, y + t.shadowOffset, w, h}, {0, 0, 1, 1}, sc);
        }
        Quad(tex->texture, o->worldTransform, {x, y, w, h}, {0, 0, 1, 1}, c);
    }

    void Walk(const Object* o, float alpha) {
        if (!o->ActiveSelf() || o->IsDestroyed())
            return;
        alpha *= o->pose.alpha;
        if (alpha <= 0.001f)
            return;
        // A pressed button dims a little, a disabled one greys.
        const Button* button = o->Get<Button>();
        for (auto& comp : o->Components()) {
            if (auto* img = dynamic_cast<const Image*>(comp.get())) {
                if (button && (!button->interactable || button->pressed)) {
                    Image shaded = *img;
                    shaded.color = shaded.color * (button->interactable ? Color{0.85f, 0.85f, 0.85f, 1} : button->disabledTint);
                    DrawImage(o, shaded, alpha);
                } else {
                    DrawImage(o, *img, alpha);
                }
            } else if (auto* txt = dynamic_cast<const Text*>(comp.get())) {
                DrawText(o, *txt, alpha);
            }
        }
        for (auto& child : o->Children())
            Walk(child.get(), alpha);
    }
};

Painter::Painter(SDL_Renderer* renderer) : _impl(std::make_unique<Impl>(renderer)) {}
Painter::~Painter() = default;

void Painter::SetViewport(float scale, Vec2 offset) {
    if (scale != _impl->scale) {
        // Texts are rasterised at the output's density: new density, new texts.
        for (auto& [k, t] : _impl->texts)
            SDL_DestroyTexture(t.texture);
        _impl->texts.clear();
        _impl->textBytes = 0;
    }
    _impl->scale = scale;
    _impl->offset = offset;
}

void Painter::Clear(Color color) {
    // A new frame: what it draws stays in the caches whatever their bounds.
    ++_impl->frame;
    auto c = Impl::ToSdl(color);
    SDL_SetRenderDrawColor(_impl->renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_impl->renderer);
}

void Painter::DrawTree(Object* root) {
    _impl->Walk(root, 1.0f);
}

Painter::CacheUse Painter::Caches() const {
    return {_impl->pictures.size(), _impl->pictureBytes, _impl->texts.size(), _impl->textBytes};
}

namespace {
void Mix(uint64_t& h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
void FingerprintOf(const Object* o, uint64_t& h) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    Mix(h, uintptr_t(o));
    const Affine& m = o->worldTransform;
    for (float f : {o->worldRect.x, o->worldRect.y, o->worldRect.w, o->worldRect.h, m.a, m.b, m.tx, m.ty, o->pose.alpha,
                    o->pose.tint.r, o->pose.tint.g, o->pose.tint.b})
        Mix(h, Bits(f));
    for (auto& comp : o->Components()) {
        if (auto* img = dynamic_cast<const Image*>(comp.get())) {
            Mix(h, std::hash<std::string>{}(img->picture.path));
            for (float f : {img->color.r, img->color.g, img->color.b, img->color.a, img->fillAmount})
                Mix(h, Bits(f));
        } else if (auto* txt = dynamic_cast<const Text*>(comp.get())) {
            Mix(h, std::hash<std::string>{}(txt->text));
            for (float f : {txt->color.r, txt->color.g, txt->color.b, txt->color.a, txt->size})
                Mix(h, Bits(f));
        } else if (auto* b = dynamic_cast<const Button*>(comp.get())) {
            Mix(h, uint64_t(b->interactable) * 2 + uint64_t(b->pressed));
        }
    }
    for (auto& child : o->Children())
        FingerprintOf(child.get(), h);
}
}  // namespace

uint64_t Painter::Fingerprint(Object* root) const {
    uint64_t h = 1469598103934665603ull;
    FingerprintOf(root, h);
    return h;
}

void Painter::DropCaches() { _impl->Drop(); }

bool RenderTreeToPng(Object* root, Object* overlayRoot, Vec2 canvasSize, const std::string& file, Vec2 outputSize) {
    if (!(outputSize.x > 0 && outputSize.y > 0))
        outputSize = canvasSize;
    int w = int(outputSize.x), h = int(outputSize.y);
    float scale = std::min(outputSize.x / canvasSize.x, outputSize.y / canvasSize.y);
    Vec2 offset{(outputSize.x - canvasSize.x * scale) / 2, (outputSize.y - canvasSize.y * scale) / 2};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("Screenshot: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    bool ok = false;
    {
        Painter painter(renderer);
        painter.SetViewport(scale, offset);
        painter.Clear(outputSize == canvasSize ? Color::Black() : WindowBackground);
        Rect canvas{0, 0, canvasSize.x, canvasSize.y};
        ComputeLayout(root, canvas);
        painter.DrawTree(root);
        if (overlayRoot) {
            ComputeLayout(overlayRoot, canvas);
            painter.DrawTree(overlayRoot);
        }
        SDL_RenderPresent(renderer);
        ok = IMG_SavePNG(surface, file.c_str()) == 0;
        if (!ok)
            Log::Error("Screenshot: could not write " + file);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace tl
