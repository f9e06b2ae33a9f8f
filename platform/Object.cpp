#include "platform/Object.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace tl {

Object::Object(std::string objectName) : name(std::move(objectName)) {}

Object::~Object() {
    _life.End();
    // Children first, then our components, so no component outlives its object.
    _children.clear();
    for (auto& c : _components)
        Components::Remove(c.get());
    _components.clear();
}

Object* Object::AddChild(std::unique_ptr<Object> child) {
    Object* raw = child.get();
    raw->_parent = this;
    raw->_scene = nullptr;
    _children.push_back(std::move(child));
    return raw;
}

std::unique_ptr<Object> Object::DetachChild(Object* child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](auto& c) { return c.get() == child; });
    if (it == _children.end())
        return nullptr;
    auto owned = std::move(*it);
    _children.erase(it);
    owned->_parent = nullptr;
    return owned;
}

void Object::SetParent(Object* newParent) {
    if (!_parent || !newParent || newParent == _parent)
        return;
    for (Object* p = newParent; p; p = p->_parent)
        if (p == this)
            return;  // would make a cycle
    auto owned = _parent->DetachChild(this);
    if (owned)
        newParent->AddChild(std::move(owned));
}

Object* Object::Child(std::string_view childName) const {
    for (auto& c : _children)
        if (c->name == childName && !c->_destroyed)
            return c.get();
    return nullptr;
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty())
            at = at->Child(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(at);
}

Object* Object::FindDeep(std::string_view descendantName) const {
    for (auto& c : _children) {
        if (c->_destroyed)
            continue;
        if (c->name == descendantName)
            return c.get();
        if (auto* found = c->FindDeep(descendantName))
            return found;
    }
    return nullptr;
}

std::string Object::Path() const {
    if (!_parent)
        return name;
    std::string parentPath = _parent->Path();
    // The scene root itself is not part of a path.
    if (!_parent->_parent)
        return name;
    return parentPath + "/" + name;
}

Object* Object::Root() {
    Object* at = this;
    while (at->_parent)
        at = at->_parent;
    return at;
}

void Object::SetActive(bool active) { _active = active; }

void Object::PlayEntrance(Entrance entrance) {
    if (auto* animator = Get<Animator>())
        animator->SetTrigger("show");
    if (entrance == Entrance::Own)
        return;
    // Looping parts (rays turning) go on where they are; the one-shots start again.
    for (auto& c : _components)
        if (auto* a = dynamic_cast<Animation*>(c.get()); a && !a->clip.loop)
            a->ResetToFirstPose();
    for (auto& child : _children)
        child->PlayEntrance(entrance);
}

bool Object::ActiveInHierarchy() const {
    for (const Object* at = this; at; at = at->_parent)
        if (!at->_active || at->_destroyed)
            return false;
    return true;
}

Component* Object::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_object = this;
    _components.push_back(std::move(component));
    Components::Add(raw);
    SceneManager::NoteCreated(raw);
    return raw;
}

void Object::Destroy(double delay) {
    if (delay > 0) {
        Scheduler::Invoke(
            Life(), [this] { Destroy(0); }, delay);
        return;
    }
    MarkDestroyed();
    SceneManager::NoteDestroyed(this, 0);
}

void Object::MarkDestroyed() {
    _destroyed = true;
    for (auto& c : _children)
        c->MarkDestroyed();
}

std::unique_ptr<Object> Object::Clone() const {
    auto copy = std::make_unique<Object>(name);
    copy->tag = tag;
    copy->fullStrength = fullStrength;
    copy->rect = rect;
    copy->pose = pose;
    copy->_active = _active;
    for (auto& c : _components)
        if (auto cc = c->Clone())
            copy->Attach(std::move(cc));
    for (auto& child : _children)
        if (!child->_destroyed)
            copy->AddChild(child->Clone());
    return copy;
}

Scene* Object::GetScene() const {
    const Object* at = this;
    while (at->_parent)
        at = at->_parent;
    return at->_scene;
}

void Component::Create() {
    if (_created)
        return;
    _created = true;
    OnCreate();
}

void Component::Start() {
    if (_started)
        return;
    if (!_created)
        Create();
    _started = true;
    OnStart();
}

void Component::Frame() {
    if (_started)
        OnFrame();
}

}  // namespace tl
