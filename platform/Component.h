#pragma once
#include <memory>
#include <string_view>

#include "platform/Handle.h"

namespace tl {

class Object;

// A part of a screen object that takes part in the life cycle. The public
// entry points are not virtual: they call the protected hooks, so no
// component can forget to call its parent.
class Component {
public:
    virtual ~Component() = default;

    Object* GetObject() const { return _object; }
    std::weak_ptr<void> Life() const { return _life.Weak(); }

    // Driven by the scene and the application.
    void Create();
    void Start();
    void Frame();
    void Pause(bool paused) { OnPause(paused); }
    void Focus(bool focused) { OnFocus(focused); }
    void Quit() { OnQuit(); }
    bool Created() const { return _created; }
    bool Started() const { return _started; }

    // Visual components can be copied with their object (effects, list rows).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

protected:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPause(bool) {}
    virtual void OnFocus(bool) {}
    virtual void OnQuit() {}

private:
    friend class Object;
    Object* _object = nullptr;
    bool _created = false;
    bool _started = false;
    LifeToken _life;
};

}  // namespace tl
