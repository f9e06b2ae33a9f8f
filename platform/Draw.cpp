// Placing a tree and drawing it: the layout rectangles and transforms, the
// images, texts and fills of every shown object, and the painter's frame.
#include "platform/Draw.h"

#include <algorithm>
#include <cmath>

#include "platform/PainterImpl.h"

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

// ---- Drawing a tree ----

Vec2 Painter::Impl::Out(const Affine& m, Vec2 p) const {
    Vec2 w = m.Apply(p);
    return {w.x * scale + offset.x, w.y * scale + offset.y};
}

SDL_Color Painter::Impl::ToSdl(const Color& c) {
    auto u = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {u(c.r), u(c.g), u(c.b), u(c.a)};
}

void Painter::Impl::Quad(Tex* t, const Affine& m, Rect dst, Rect src, const Color& c) {
    SDL_Color col = ToSdl(c);
    if (col.a == 0)
        return;
    if (t && (std::fabs(m.b) > 1e-4f || std::fabs(m.c) > 1e-4f)) {
        // A turned picture goes through the renderer's own rotated copy:
        // the software renderer's textured triangles are unreliable once
        // they are not axis-aligned (wrong pixels, or a crash near the edges).
        int tw = t->w, th = t->h;
        float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        float angle = std::atan2(m.b, m.a) * 180.0f / float(M_PI);
        Vec2 centre = Out(m, dst.Center());
        SDL_FRect out{0, 0, dst.w * sx * scale, dst.h * sy * scale};
        out.x = centre.x - out.w / 2;
        out.y = centre.y - out.h / 2;
        SDL_Rect from{int(std::lround(src.x * float(tw))), int(std::lround(src.y * float(th))),
                      std::max(1, int(std::lround(src.w * float(tw)))),
                      std::max(1, int(std::lround(src.h * float(th))))};
        // The renderer resamples to the whole pixels of the output rectangle
        // before turning it, into 32-bit ARGB.
        Op op;
        op.kind = Op::Kind::CopyEx;
        op.textureId = t->id;
        op.whole = false;
        op.from = from;
        const Resampled* piece = nullptr;
        if (software && int(out.w) > 0 && int(out.h) > 0 && (int(out.w) != from.w || int(out.h) != from.h))
            piece = ResampledPiece(*t, from, int(out.w), int(out.h), SDL_PIXELFORMAT_ARGB8888);
        if (piece) {
            op.texture = piece->texture;
            op.textureId = piece->id;
            op.whole = true;
        } else if (!(op.texture = Source(*t))) {
            return;
        }
        op.fto = out;
        op.angle = double(angle);
        op.col = col;
        // The turned rectangle's corners, and a margin for the renderer's rounding.
        float half = std::hypot(out.w, out.h) / 2;
        op.bounds = Around(centre.x - half, centre.y - half, centre.x + half, centre.y + half, 3);
        Emit(op);
        return;
    }
    Vec2 p[4] = {Out(m, {dst.x, dst.y}), Out(m, {dst.x + dst.w, dst.y}), Out(m, {dst.x + dst.w, dst.y + dst.h}),
                 Out(m, {dst.x, dst.y + dst.h})};
    if (p[0].y == p[1].y && p[0].x == p[3].x && p[2].x == p[1].x && p[2].y == p[3].y &&
        UprightCopy(t, p[0], p[2], src.x, src.y, src.x + src.w, src.y + src.h, col))
        return;
    float u[4] = {src.x, src.x + src.w, src.x + src.w, src.x};
    float v[4] = {src.y, src.y, src.y + src.h, src.y + src.h};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i)
        verts[i] = SDL_Vertex{{p[i].x, p[i].y}, col, {u[i], v[i]}};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    EmitGeometry(t, verts, 4, idx, 6);
}

void Painter::Impl::RadialFill(Tex* t, const Affine& m, Rect dst, float amount, bool clockwise, const Color& c) {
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
    EmitGeometry(t, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
}

void Painter::Impl::DrawImage(const Object* o, const Image& img, float alpha) {
    Color c = img.color * o->pose.tint;
    c.a *= alpha;
    if (c.a <= 0.001f)
        return;
    Rect r = o->worldRect;
    const Affine& m = o->worldTransform;
    Tex* t = Picture(img.picture.path);
    if (!img.picture.Empty() && !t)
        return;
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
        RadialFill(t, m, r, img.fillAmount, img.fillForward, c);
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
                        Quad(t, m, d, {us[xi], vs[yi], us[xi + 1] - us[xi], vs[yi + 1] - vs[yi]}, c);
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
                const SDL_Vertex& first = verts[yi * 4 + xi];
                const SDL_Vertex& last = verts[yi * 4 + xi + 5];
                if (col.a > 0 &&
                    UprightCopy(t, {first.position.x, first.position.y}, {last.position.x, last.position.y},
                                first.tex_coord.x, first.tex_coord.y, last.tex_coord.x, last.tex_coord.y, col))
                    continue;
                int a = yi * 4 + xi, b = a + 1, d = a + 4, e = d + 1;
                int quad[6] = {a, b, e, a, e, d};
                for (int q : quad)
                    idx[n++] = q;
            }
        if (col.a > 0 && n > 0)
            EmitGeometry(t, verts, 16, idx, n);
        return;
    }
    Quad(t, m, r, src, c);
}

void Painter::Impl::DrawText(const Object* o, const Text& t, float alpha) {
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
    float x = t.align == TextAlign::Left    ? box.x
              : t.align == TextAlign::Right ? box.x + box.w - w
                                            : box.x + (box.w - w) / 2;
    float y = t.valign == TextVAlign::Top      ? box.y
              : t.valign == TextVAlign::Bottom ? box.y + box.h - h
                                               : box.y + (box.h - h) / 2;
    if (t.shadow) {
        Color sc = t.shadowColor;
        sc.a *= alpha;
        Quad(tex, o->worldTransform, {x + t.shadowOffset * 0.5f, y + t.shadowOffset, w, h}, {0, 0, 1, 1}, sc);
    }
    Quad(tex, o->worldTransform, {x, y, w, h}, {0, 0, 1, 1}, c);
}

void Painter::Impl::Walk(const Object* o, float alpha) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    alpha = o->fullStrength ? o->pose.alpha : alpha * o->pose.alpha;
    if (alpha <= 0.001f)
        return;
    // A pressed button dims a little, a disabled one greys.
    const Button* button = o->Get<Button>();
    for (auto& comp : o->Components()) {
        if (auto* img = dynamic_cast<const Image*>(comp.get())) {
            if (button && !button->interactable && !button->disabledPicture.Empty()) {
                Image unavailable = *img;
                unavailable.picture = button->disabledPicture;
                DrawImage(o, unavailable, alpha);
            } else if (button && (!button->interactable || button->pressed)) {
                Image shaded = *img;
                shaded.color =
                    shaded.color * (button->interactable ? Color{0.85f, 0.85f, 0.85f, 1} : button->disabledTint);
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

// ---- The painter ----

Painter::Painter(SDL_Renderer* renderer) : _impl(std::make_unique<Impl>(renderer)) {}
Painter::~Painter() = default;

void Painter::SetViewport(float scale, Vec2 offset) {
    if (scale != _impl->scale) {
        // Texts are rasterised at the output's density: new density, new texts.
        for (auto& [k, t] : _impl->texts)
            _impl->Destroy(t);
        _impl->texts.clear();
        _impl->textBytes = 0;
    }
    if (scale != _impl->scale || offset.x != _impl->offset.x || offset.y != _impl->offset.y)
        _impl->lastValid = false;
    _impl->scale = scale;
    _impl->offset = offset;
}

void Painter::Clear(Color color) {
    // A new frame: what it draws stays in the caches whatever their bounds.
    ++_impl->frame;
    _impl->clearColor = Impl::ToSdl(color);
    _impl->ops.clear();
    _impl->vertices.clear();
    _impl->indices.clear();
}

void Painter::Finish(bool onlyChanged) { _impl->Finish(onlyChanged); }

void Painter::DrawTree(Object* root) { _impl->Walk(root, 1.0f); }

Painter::CacheUse Painter::Caches() const {
    return {_impl->pictures.size(), _impl->pictureBytes,   _impl->texts.size(),
            _impl->textBytes,       _impl->resampledCount, _impl->resampledBytes};
}

void Painter::DropCaches() {
    _impl->Drop();
    _impl->lastValid = false;
    _impl->lastOps.clear();
}

}  // namespace tl
