#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// A line is a keyword and its arguments, separated by spaces: bare WORDs,
// "quoted words" (\" and \n inside) and NAME=VALUE pairs. Two spaces of
// indent per level; a property line belongs to the object above it at one
// level less; blank lines and lines starting with # are skipped. NUM is a
// decimal number, X,Y two of them, #RRGGBB[AA] a colour. The lines:
//
//   object NAME [hidden] [survive] [tag=TAG]   a child of the object one level up
//   include FILE                               that layout's objects in place ("main/menu.layout")
//   rect [PRESET] [anchor=PRESET|X0,Y0,X1,Y1] [pos=X,Y] [size=W,H] [pivot=X,Y] [scale=NUM] [rot=NUM] [alpha=NUM]
//       PRESET: center top bottom left right topleft topright bottomleft bottomright
//       stretch topstretch bottomstretch hstretch vstretch leftstretch rightstretch
//       (a bare `stretch` also sets the size to 0,0 unless size= comes first)
//   image PICTURE|none [preserve] [noraycast] [reverse] [tint=COLOUR] [fill=horizontal|vertical|radial]
//       [amount=NUM] [slice=L,T,R,B|slice=NUM] [slicescale=NUM]
//   text [TEXT] [nowrap] [shadow] [key=KEY] [size=NUM] [min=NUM] [color=COLOUR] [shadow=COLOUR]
//       [weight=regular|medium|semibold|bold|extrabold|black] [align=left|center|right] [valign=top|middle|bottom]
//   button [on=Class.Operation] [arg=VALUE] [off] [nosound] [disabled=PICTURE] [main]
//       arg: what the operation is called with; disabled: its picture while it takes no presses;
//       main: the screen's main button, where the keyboard focus starts
//   toggle [on] [change=Class.Operation] [check=PATH] [uncheck=PATH]
//   slider [value=NUM] [step=NUM] [change=Class.Operation] [fill=PATH] [knob=PATH] [off]
//       a value over 0..1 (called with it when it changes); fill: the child whose image fills to
//       it; knob: the child that stands at it
//   input [limit=N] [placeholder=KEY] [end=Class.Operation]
//   canvas [blocked]
//   scaler [match=NUM] [ref=W,H]
//   controller Class [SETTING=VALUE ...]          a setting named like a field sets that field
//   bind Class.field[INDEX]                       the object the controller finds under that name
//   clip NAME [loop] [dur=NUM] [ease=linear|in|out|inout|back|bounce] [TRACK=V0,V1,...]
//   animation [off] [loop] [dur=NUM] [ease=...] [TRACK=V0,V1,...]
//       TRACK: scale x y rot alpha r g b
//
// Only the first bare word of `image` and `text` is their value; any other
// word a line does not know is a problem. Problems are logged with file and
// line; the rest still loads.
class Layout {
public:
    // Builds the scene of that name from "scenes/NAME".
    static std::unique_ptr<Scene> BuildScene(const std::string& name);
    // Reads layout text into `parent` (of `scene`, for its bindings).
    // Returns the number of problems found.
    static int Parse(std::string_view text, std::string_view fileName, Object* parent, Scene* scene, int depth = 0);
    // The problems of layout text, each "FILE:LINE: what", built into a scratch scene.
    static std::vector<std::string> Problems(std::string_view text, std::string_view fileName);
    // Builds every scene under scenes/ and reads every layout that none of
    // them includes; a problem for each bad line, each picture that is not
    // there, each label that does not stand out from what it is drawn on,
    // and each `bind` to a name its controller class does not bind.
    static std::vector<std::string> CheckAll();

private:
    // The check's reading of one file into `scene`: its problems, and the
    // files it includes (LayoutCheck.cpp).
    static void ReadForCheck(std::string_view text, std::string_view fileName, Scene& scene,
                             std::vector<std::string>& problems, std::vector<std::string>& included);
};

}  // namespace tl
