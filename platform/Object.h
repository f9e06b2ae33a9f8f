#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Handle.h"

namespace tl {

class Component;
class Scene;

// What an object's entrance plays: its own animator's "show" clip, or that
// and the entrance of every part beneath it (their "show" clips, and their
// one-shot animations from the first pose), as an effect of several parts needs.
enum class Entrance { Own, WithParts };

// Where an object sits inside its parent, in reference pixels (y grows
// downwards). The anchors are fractions of the parent's rectangle; the size
// is added to the anchored span; the pivot is the point that `pos` moves
// from the anchors' reference point.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 pos{0, 0};
    Vec2 size{100, 100};

    Rect Resolve(const Rect& parent) const {
        float ax0 = parent.x + parent.w * anchorMin.x, ax1 = parent.x + parent.w * anchorMax.x;
        float ay0 = parent.y + parent.h * anchorMin.y, ay1 = parent.y + parent.h * anchorMax.y;
        float w = (ax1 - ax0) + size.x, h = (ay1 - ay0) + size.y;
        float px = ax0 + (ax1 - ax0) * pivot.x + pos.x, py = ay0 + (ay1 - ay0) * pivot.y + pos.y;
        return {px - pivot.x * w, py - pivot.y * h, w, h};
    }
};

// What animations move: on top of the layout, never written by it.
struct Pose {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, clockwise
    float alpha = 1;     // multiplies the whole subtree
    Color tint = Color::White();
    bool operator==(const Pose&) const = default;
};

// A screen object: a node of the scene tree with a rectangle, a pose, child
// objects and components. The tree owns its objects.
class Object {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;
    // Drawn at its own pose's alpha alone, whatever fade its parents are in
    // (the focus ring, at full strength while its control's entrance fades in).
    bool fullStrength = false;
    RectTransform rect;
    Pose pose;

    // Hierarchy.
    Object* Parent() const { return _parent; }
    Object* AddChild(std::unique_ptr<Object> child);
    Object* AddChild(std::string childName) { return AddChild(std::make_unique<Object>(std::move(childName))); }
    std::unique_ptr<Object> DetachChild(Object* child);
    void SetParent(Object* newParent);
    const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
    Object* Child(std::string_view childName) const;
    // A path of child names separated by '/', relative to this object.
    Object* Find(std::string_view path) const;
    // The first descendant with that name, depth first.
    Object* FindDeep(std::string_view descendantName) const;
    std::string Path() const;
    Object* Root();

    // Visibility: hidden objects and everything under them get no frame step,
    // are not drawn and take no input.
    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }
    bool ActiveSelf() const { return _active; }
    // Plays the entrance from its start; ShowEntrance shows the object first.
    void PlayEntrance(Entrance entrance = Entrance::Own);
    void ShowEntrance(Entrance entrance = Entrance::Own) {
        Show();
        PlayEntrance(entrance);
    }
    bool ActiveInHierarchy() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* Attach(std::unique_ptr<Component> component);
    template <class T>
    T* Get() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Removed at the end of the frame (or after `delay` seconds of game time),
    // with everything under it and their delayed calls and sequences.
    void Destroy(double delay = 0);
    bool IsDestroyed() const { return _destroyed; }

    // A deep copy of this object and its children (components that can be
    // copied: the visual ones). The copy has no parent yet.
    std::unique_ptr<Object> Clone() const;

    Handle<Object> GetHandle() { return Handle<Object>(this, _life.Weak()); }
    std::weak_ptr<void> Life() const { return _life.Weak(); }

    // The scene this object belongs to, or nullptr while detached.
    Scene* GetScene() const;
    void SetSceneOfRoot(Scene* scene) { _scene = scene; }

    // Layout result of the last frame: the rectangle in canvas pixels before
    // any pose, and the transform with the poses of this object and its parents.
    Rect worldRect;
    Affine worldTransform;

private:
    friend class Scene;
    friend class SceneManager;
    void MarkDestroyed();

    Object* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _active = true;
    bool _destroyed = false;
    LifeToken _life;
};

// Null-safe showing and hiding, for references that a layout may not bind.
inline void Show(Object* o) {
    if (o)
        o->Show();
}
inline void Hide(Object* o) {
    if (o)
        o->Hide();
}
inline bool Visible(const Object* o) { return o && o->ActiveInHierarchy(); }
inline void ShowEntrance(Object* o, Entrance entrance = Entrance::Own) {
    if (o)
        o->ShowEntrance(entrance);
}
inline void PlayEntrance(Object* o, Entrance entrance = Entrance::Own) {
    if (o)
        o->PlayEntrance(entrance);
}

template <class T>
T* Object::GetInChildren() const {
    if (auto* t = Get<T>())
        return t;
    for (auto& child : _children)
        if (auto* t = child->GetInChildren<T>())
            return t;
    return nullptr;
}

}  // namespace tl
