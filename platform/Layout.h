#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/Scene.h"

namespace tl {

// Screen layouts: an indented text file per scene under resources/scenes/.
//
//   object MainCanvas
//     canvas
//     scaler match=0.5
//     rect stretch
//     object PlayButton tag=Play
//       rect anchor=bottom pos=0,-300 size=700,180
//       image ui/button_green slice=60,60,60,60
//       button on=MenuManager.ShowModesMenu
//       bind MenuManager.playButton
//       object Label
//         rect stretch
//         text key=key_menu_play size=72
//
// Two spaces of indent per level; a property line belongs to the object
// above it at one level less. `include FILE` reads another layout's objects
// in place. Problems are logged with file and line; the rest still loads.
class Layout {
public:
    // Builds the scene of that name from "scenes/NAME".
    static std::unique_ptr<Scene> BuildScene(const std::string& name);
    // Reads layout text into `parent` (of `scene`, for its bindings).
    // Returns the number of problems found.
    static int Parse(std::string_view text, std::string_view fileName, Object* parent, Scene* scene, int depth = 0);
};

}  // namespace tl
