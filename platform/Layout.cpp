#include "platform/Layout.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Slider.h"
#include "platform/Ui.h"

namespace tl {
namespace {

struct Token {
    std::string key;    // empty for a plain word
    std::string value;  // the word, or the value after '='
};

std::vector<Token> Tokenize(std::string_view line, std::string& error) {
    std::vector<Token> out;
    size_t i = 0;
    auto readValue = [&](std::string& into) {
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char n = line[i + 1];
                    into += n == 'n' ? '\n' : n;
                    i += 2;
                    continue;
                }
                into += line[i++];
            }
            if (i >= line.size()) {
                error = "unterminated quote";
                return;
            }
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                into += line[i++];
        }
    };
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        Token t;
        if (line[i] == '"') {
            readValue(t.value);
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=')
                ++i;
            std::string word(line.substr(start, i - start));
            if (i < line.size() && line[i] == '=') {
                ++i;
                t.key = word;
                readValue(t.value);
            } else {
                t.value = word;
            }
        }
        if (!error.empty())
            break;
        out.push_back(std::move(t));
    }
    return out;
}

bool ParseFloats(std::string_view text, float* out, int count) {
    int n = 0;
    size_t i = 0;
    while (n < count) {
        size_t comma = text.find(',', i);
        std::string_view part = text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        float v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc() || end != part.data() + part.size())
            return false;
        out[n++] = v;
        if (comma == std::string_view::npos)
            return n == count;
        i = comma + 1;
    }
    return false;  // more numbers than asked for
}

std::vector<float> ParseFloatList(std::string_view text, bool& ok) {
    std::vector<float> out;
    ok = true;
    size_t i = 0;
    while (i <= text.size()) {
        size_t comma = text.find(',', i);
        std::string_view part = text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        float v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc() || end != part.data() + part.size()) {
            ok = false;
            return out;
        }
        out.push_back(v);
        if (comma == std::string_view::npos)
            break;
        i = comma + 1;
    }
    return out;
}

bool ApplyAnchorPreset(std::string_view name, RectTransform& r) {
    static const std::map<std::string_view, std::array<float, 4>> presets = {
        {"center", {0.5f, 0.5f, 0.5f, 0.5f}}, {"top", {0.5f, 0, 0.5f, 0}},
        {"bottom", {0.5f, 1, 0.5f, 1}},       {"left", {0, 0.5f, 0, 0.5f}},
        {"right", {1, 0.5f, 1, 0.5f}},        {"topleft", {0, 0, 0, 0}},
        {"topright", {1, 0, 1, 0}},           {"bottomleft", {0, 1, 0, 1}},
        {"bottomright", {1, 1, 1, 1}},        {"stretch", {0, 0, 1, 1}},
        {"topstretch", {0, 0, 1, 0}},         {"bottomstretch", {0, 1, 1, 1}},
        {"hstretch", {0, 0.5f, 1, 0.5f}},     {"vstretch", {0.5f, 0, 0.5f, 1}},
        {"leftstretch", {0, 0, 0, 1}},        {"rightstretch", {1, 0, 1, 1}},
    };
    auto it = presets.find(name);
    if (it == presets.end())
        return false;
    r.anchorMin = {it->second[0], it->second[1]};
    r.anchorMax = {it->second[2], it->second[3]};
    return true;
}

struct Parser;
using LineHandler = void (Parser::*)(Object* owner, const std::vector<Token>& args);

// One line form of the layout language.
struct LineForm {
    std::string_view keyword;
    std::string_view usage;
    LineHandler handler;
    bool atTop;  // allowed outside any object of the file
};

struct Parser {
    std::string_view fileName;
    Scene* scene;
    int depth;
    std::vector<std::string>* sink;      // problems, also logged
    std::vector<std::string>* includes;  // every file included, for the check
    int problems = 0;
    int lineNo = 0;
    // Objects by indent; the root sits below every indent.
    std::vector<std::pair<int, Object*>> stack;
    int indent = 0;
    std::vector<Object*> survivors;

    static const std::vector<LineForm>& Forms();

    void Problem(const std::string& what) {
        ++problems;
        std::string line = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
        if (sink)
            sink->push_back(line);
        Log::Error("Layout " + line);
    }

    std::optional<Color> ColorArg(const std::string& v) {
        auto c = Color::Parse(v);
        if (!c)
            Problem("bad colour " + v);
        return c;
    }

    template <class T>
    static T* Ensure(Object* o) {
        T* c = o->Get<T>();
        return c ? c : o->AddComponent<T>();
    }

    void ObjectLine(Object* parent, const std::vector<Token>& args) {
        if (args.empty() || !args[0].key.empty()) {
            Problem("object needs a name");
            return;
        }
        Object* o = parent->AddChild(args[0].value);
        for (size_t i = 1; i < args.size(); ++i) {
            auto& a = args[i];
            if (a.key.empty() && a.value == "hidden")
                o->SetActive(false);
            else if (a.key.empty() && a.value == "survive")
                survivors.push_back(o);
            else if (a.key == "tag")
                o->tag = a.value;
            else
                Problem("bad object argument " + a.value);
        }
        stack.emplace_back(indent, o);
    }

    void IncludeLine(Object* parent, const std::vector<Token>& args) {
        if (args.size() != 1 || !args[0].key.empty()) {
            Problem("include needs a file");
            return;
        }
        const std::string& file = args[0].value;
        if (depth > 8) {
            Problem("includes nested too deep at " + file);
            return;
        }
        auto text = Resources::LoadText("scenes/" + file);
        if (!text) {
            Problem("cannot include " + file);
            return;
        }
        if (includes)
            includes->push_back(file);
        Parser inner{file, scene, depth + 1, sink, includes};
        inner.Run(*text, parent);
        problems += inner.problems;
        survivors.insert(survivors.end(), inner.survivors.begin(), inner.survivors.end());
    }

    void RectLine(Object* o, const std::vector<Token>& args) {
        RectTransform& r = o->rect;
        bool sizeGiven = false;
        for (auto& a : args) {
            float v[4];
            if (a.key.empty()) {
                if (ApplyAnchorPreset(a.value, r)) {
                    if (a.value == "stretch" && !sizeGiven)
                        r.size = {0, 0};
                } else {
                    Problem("unknown rect word " + a.value);
                }
            } else if (a.key == "anchor") {
                if (ApplyAnchorPreset(a.value, r)) {
                } else if (ParseFloats(a.value, v, 4)) {
                    r.anchorMin = {v[0], v[1]};
                    r.anchorMax = {v[2], v[3]};
                } else {
                    Problem("bad anchor " + a.value);
                }
            } else if (a.key == "pos" && ParseFloats(a.value, v, 2)) {
                r.pos = {v[0], v[1]};
            } else if (a.key == "size" && ParseFloats(a.value, v, 2)) {
                r.size = {v[0], v[1]};
                sizeGiven = true;
            } else if (a.key == "pivot" && ParseFloats(a.value, v, 2)) {
                r.pivot = {v[0], v[1]};
            } else if (a.key == "scale" && ParseFloats(a.value, v, 1)) {
                o->pose.scale = {v[0], v[0]};
            } else if (a.key == "rot" && ParseFloats(a.value, v, 1)) {
                o->pose.rotation = v[0];
            } else if (a.key == "alpha" && ParseFloats(a.value, v, 1)) {
                o->pose.alpha = v[0];
            } else {
                Problem("bad rect argument " + a.key + "=" + a.value);
            }
        }
    }

    void ImageLine(Object* o, const std::vector<Token>& args) {
        auto* img = Ensure<Image>(o);
        bool valueSeen = false;
        for (auto& a : args) {
            float v[4];
            if (a.key.empty()) {
                if (!valueSeen) {
                    valueSeen = true;
                    img->picture = a.value == "none" ? Picture{} : Picture{a.value};
                } else if (a.value == "preserve")
                    img->preserveAspect = true;
                else if (a.value == "noraycast")
                    img->raycastTarget = false;
                else if (a.value == "reverse")
                    img->fillForward = false;
                else
                    Problem("unknown image word " + a.value);
            } else if (a.key == "tint" || a.key == "color") {
                if (auto c = ColorArg(a.value))
                    img->color = *c;
            } else if (a.key == "fill") {
                if (a.value == "horizontal")
                    img->fillMethod = FillMethod::Horizontal;
                else if (a.value == "vertical")
                    img->fillMethod = FillMethod::Vertical;
                else if (a.value == "radial")
                    img->fillMethod = FillMethod::Radial;
                else
                    Problem("unknown fill " + a.value);
            } else if (a.key == "amount" && ParseFloats(a.value, v, 1)) {
                img->fillAmount = v[0];
            } else if (a.key == "slice" && ParseFloats(a.value, v, 4)) {
                for (int i = 0; i < 4; ++i)
                    img->slice[i] = v[i];
            } else if (a.key == "slice" && ParseFloats(a.value, v, 1)) {
                for (int i = 0; i < 4; ++i)
                    img->slice[i] = v[0];
            } else if (a.key == "slicescale" && ParseFloats(a.value, v, 1)) {
                img->sliceScale = v[0];
            } else {
                Problem("bad image argument " + a.key + "=" + a.value);
            }
        }
    }

    void TextLine(Object* o, const std::vector<Token>& args) {
        auto* t = Ensure<Text>(o);
        bool valueSeen = false;
        for (auto& a : args) {
            float v[1];
            if (a.key.empty()) {
                if (!valueSeen) {
                    valueSeen = true;
                    t->text = a.value;
                } else if (a.value == "nowrap")
                    t->wrap = false;
                else if (a.value == "shadow")
                    t->shadow = true;
                else
                    Problem("unknown text word " + a.value);
            } else if (a.key == "key") {
                t->key = a.value;
            } else if (a.key == "size" && ParseFloats(a.value, v, 1)) {
                t->size = v[0];
            } else if (a.key == "min" && ParseFloats(a.value, v, 1)) {
                t->minSize = v[0];
            } else if (a.key == "color") {
                if (auto c = ColorArg(a.value))
                    t->color = *c;
            } else if (a.key == "shadow") {
                t->shadow = true;
                if (auto c = ColorArg(a.value))
                    t->shadowColor = *c;
            } else if (a.key == "weight") {
                static const std::map<std::string_view, FontWeight> w = {
                    {"regular", FontWeight::Regular},     {"medium", FontWeight::Medium},
                    {"semibold", FontWeight::SemiBold},   {"bold", FontWeight::Bold},
                    {"extrabold", FontWeight::ExtraBold}, {"black", FontWeight::Black}};
                if (auto it = w.find(a.value); it != w.end())
                    t->weight = it->second;
                else
                    Problem("unknown weight " + a.value);
            } else if (a.key == "align") {
                if (a.value == "left")
                    t->align = TextAlign::Left;
                else if (a.value == "right")
                    t->align = TextAlign::Right;
                else if (a.value == "center")
                    t->align = TextAlign::Center;
                else
                    Problem("unknown align " + a.value);
            } else if (a.key == "valign") {
                if (a.value == "top")
                    t->valign = TextVAlign::Top;
                else if (a.value == "bottom")
                    t->valign = TextVAlign::Bottom;
                else if (a.value == "middle")
                    t->valign = TextVAlign::Middle;
                else
                    Problem("unknown valign " + a.value);
            } else {
                Problem("bad text argument " + a.key + "=" + a.value);
            }
        }
    }

    void ButtonLine(Object* o, const std::vector<Token>& args) {
        auto* b = Ensure<Button>(o);
        for (auto& a : args) {
            if (a.key == "on")
                b->handler = a.value;
            else if (a.key == "arg")
                b->argument = a.value;
            else if (a.key.empty() && a.value == "off")
                b->interactable = false;
            else if (a.key.empty() && a.value == "nosound")
                b->clickSound = false;
            else if (a.key.empty() && a.value == "main")
                b->main = true;
            else if (a.key == "disabled")
                b->disabledPicture = Picture{a.value};
            else
                Problem("bad button argument " + a.value);
        }
    }

    void ToggleLine(Object* o, const std::vector<Token>& args) {
        auto* t = Ensure<Toggle>(o);
        for (auto& a : args) {
            if (a.key.empty() && a.value == "on")
                t->isOn = true;
            else if (a.key == "change")
                t->handler = a.value;
            else if (a.key == "check")
                t->checkPath = a.value;
            else if (a.key == "uncheck")
                t->uncheckPath = a.value;
            else
                Problem("bad toggle argument " + a.value);
        }
    }

    void SliderLine(Object* o, const std::vector<Token>& args) {
        auto* sl = Ensure<Slider>(o);
        for (auto& a : args) {
            float v = 0;
            if (a.key == "value" && ParseFloats(a.value, &v, 1) && v >= 0 && v <= 1)
                sl->value = v;
            else if (a.key == "step" && ParseFloats(a.value, &v, 1) && v > 0 && v <= 1)
                sl->step = v;
            else if (a.key == "change")
                sl->handler = a.value;
            else if (a.key == "fill")
                sl->fillPath = a.value;
            else if (a.key == "knob")
                sl->knobPath = a.value;
            else if (a.key.empty() && a.value == "off")
                sl->interactable = false;
            else
                Problem("bad slider argument " + (a.key.empty() ? a.value : a.key + "=" + a.value));
        }
    }

    void InputLine(Object* o, const std::vector<Token>& args) {
        auto* in = Ensure<TextInput>(o);
        for (auto& a : args) {
            int n = 0;
            if (a.key == "limit" &&
                std::from_chars(a.value.data(), a.value.data() + a.value.size(), n).ec == std::errc())
                in->characterLimit = n;
            else if (a.key == "placeholder")
                in->placeholderKey = a.value;
            else if (a.key == "end")
                in->handler = a.value;
            else
                Problem("bad input argument " + a.value);
        }
        Ensure<Text>(o);
    }

    void CanvasLine(Object* o, const std::vector<Token>& args) {
        auto* c = Ensure<Canvas>(o);
        for (auto& a : args) {
            if (a.key.empty() && a.value == "blocked")
                c->blocksInput = true;
            else
                Problem("bad canvas argument " + a.value);
        }
    }

    void ScalerLine(Object* o, const std::vector<Token>& args) {
        auto* s = Ensure<CanvasScaler>(o);
        for (auto& a : args) {
            float v[2];
            if (a.key == "match" && ParseFloats(a.value, v, 1))
                s->matchWidthOrHeight = v[0];
            else if (a.key == "ref" && ParseFloats(a.value, v, 2))
                s->referenceResolution = {v[0], v[1]};
            else
                Problem("bad scaler argument " + a.value);
        }
    }

    void ControllerLine(Object* o, const std::vector<Token>& args) {
        if (args.empty() || !args[0].key.empty()) {
            Problem("controller needs a class");
            return;
        }
        auto ctl = ControllerTypes::Make(args[0].value);
        if (!ctl) {
            Problem("unknown controller " + args[0].value);
            return;
        }
        for (size_t i = 1; i < args.size(); ++i) {
            std::string name = args[i].key.empty() ? args[i].value : args[i].key;
            ctl->settings[name] = args[i].value;
            // A setting named like a registered field sets that field.
            if (auto it = ctl->Fields().find(name); it != ctl->Fields().end())
                if (!FieldFromText(it->second, args[i].value))
                    Problem("bad value for " + args[0].value + "." + name);
        }
        o->Attach(std::move(ctl));
    }

    void BindLine(Object* o, const std::vector<Token>& args) {
        if (args.size() != 1 || !args[0].key.empty() || args[0].value.find('.') == std::string::npos || !scene) {
            Problem("bind needs Class.field");
            return;
        }
        std::string key = args[0].value;
        int index = -1;
        if (auto lb = key.find('['); lb != std::string::npos) {
            std::string_view num(key.data() + lb + 1, key.size() - lb - 2);
            if (key.back() != ']' || std::from_chars(num.data(), num.data() + num.size(), index).ec != std::errc() ||
                index < 0) {
                Problem("bad bind index " + key);
                return;
            }
            key = key.substr(0, lb);
        }
        scene->AddBinding(key, o, index);
    }

    void ClipLine(Object* o, const std::vector<Token>& args) {
        Clip clip = ClipFrom(args);
        if (clip.name.empty()) {
            Problem("clip needs a name");
            return;
        }
        Ensure<Animator>(o)->clips[clip.name] = clip;
    }

    void AnimationLine(Object* o, const std::vector<Token>& args) {
        bool off = false;
        std::vector<Token> rest;
        for (auto& a : args) {
            if (a.key.empty() && a.value == "off")
                off = true;
            else
                rest.push_back(a);
        }
        auto* anim = o->AddComponent<Animation>();
        anim->clip = ClipFrom(rest);
        anim->enabled = !off;
    }

    Clip ClipFrom(const std::vector<Token>& args) {
        Clip clip;
        for (auto& a : args) {
            float v[1];
            if (a.key.empty()) {
                if (a.value == "loop")
                    clip.loop = true;
                else if (clip.name.empty())
                    clip.name = a.value;
                else
                    Problem("bad clip word " + a.value);
                continue;
            }
            if (a.key == "dur" && ParseFloats(a.value, v, 1)) {
                clip.duration = v[0];
                continue;
            }
            if (a.key == "ease") {
                static const std::map<std::string_view, Ease> e = {{"linear", Ease::Linear}, {"in", Ease::In},
                                                                   {"out", Ease::Out},       {"inout", Ease::InOut},
                                                                   {"back", Ease::Back},     {"bounce", Ease::Bounce}};
                if (auto it = e.find(a.value); it != e.end())
                    clip.ease = it->second;
                else
                    Problem("unknown ease " + a.value);
                continue;
            }
            static const std::map<std::string_view, TweenProperty> props = {
                {"scale", TweenProperty::Scale},  {"x", TweenProperty::OffsetX},   {"y", TweenProperty::OffsetY},
                {"rot", TweenProperty::Rotation}, {"alpha", TweenProperty::Alpha}, {"r", TweenProperty::TintR},
                {"g", TweenProperty::TintG},      {"b", TweenProperty::TintB}};
            auto it = props.find(a.key);
            bool ok = false;
            auto keys = ParseFloatList(a.value, ok);
            if (it == props.end() || !ok || keys.empty()) {
                Problem("bad clip track " + a.key + "=" + a.value);
                continue;
            }
            clip.tracks.push_back({it->second, keys});
        }
        return clip;
    }

    void Run(std::string_view text, Object* root) {
        stack = {{-2, root}};
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            indent = 0;
            while (size_t(indent) < line.size() && line[size_t(indent)] == ' ')
                ++indent;
            std::string_view body = line.substr(size_t(indent));
            if (body.empty() || body.front() == '#')
                continue;
            std::string error;
            auto tokens = Tokenize(body, error);
            if (!error.empty() || tokens.empty()) {
                Problem(error.empty() ? "empty line" : error);
                continue;
            }
            const std::string& keyword = tokens[0].value;
            const auto& forms = Forms();
            auto form = std::ranges::find(forms, keyword, &LineForm::keyword);
            if (form == forms.end() || !tokens[0].key.empty()) {
                Problem("unknown keyword " + keyword);
                continue;
            }
            // Every line belongs to the object one level up.
            while (stack.size() > 1 && stack.back().first >= indent)
                stack.pop_back();
            Object* owner = stack.back().second;
            if (owner == root && depth == 0 && !form->atTop) {
                Problem(keyword + " outside an object");
                continue;
            }
            (this->*form->handler)(owner, std::vector<Token>(tokens.begin() + 1, tokens.end()));
        }
    }
};

const std::vector<LineForm>& Parser::Forms() {
    static const std::vector<LineForm> forms = {
        {"object", "object NAME [hidden] [survive] [tag=TAG]", &Parser::ObjectLine, true},
        {"include", "include FILE", &Parser::IncludeLine, true},
        {"rect", "rect [PRESET] [anchor=..] [pos=X,Y] [size=W,H] [pivot=X,Y] [scale=] [rot=] [alpha=]",
         &Parser::RectLine, false},
        {"image",
         "image PICTURE|none [preserve] [noraycast] [reverse] [tint=] [fill=] [amount=] [slice=] [slicescale=]",
         &Parser::ImageLine, false},
        {"text", "text [TEXT] [nowrap] [shadow] [key=] [size=] [min=] [color=] [shadow=] [weight=] [align=] [valign=]",
         &Parser::TextLine, false},
        {"button", "button [on=Class.Operation] [arg=VALUE] [off] [nosound] [main]", &Parser::ButtonLine, false},
        {"toggle", "toggle [on] [change=Class.Operation] [check=PATH] [uncheck=PATH]", &Parser::ToggleLine, false},
        {"slider", "slider [value=NUM] [step=NUM] [change=Class.Operation] [fill=PATH] [knob=PATH] [off]",
         &Parser::SliderLine, false},
        {"input", "input [limit=N] [placeholder=KEY] [end=Class.Operation]", &Parser::InputLine, false},
        {"canvas", "canvas [blocked]", &Parser::CanvasLine, false},
        {"scaler", "scaler [match=NUM] [ref=W,H]", &Parser::ScalerLine, false},
        {"controller", "controller Class [SETTING=VALUE ...]", &Parser::ControllerLine, false},
        {"bind", "bind Class.field[INDEX]", &Parser::BindLine, false},
        {"clip", "clip NAME [loop] [dur=] [ease=] [TRACK=V0,V1,...]", &Parser::ClipLine, false},
        {"animation", "animation [off] [loop] [dur=] [ease=] [TRACK=V0,V1,...]", &Parser::AnimationLine, false},
    };
    return forms;
}

}  // namespace

int Layout::Parse(std::string_view text, std::string_view fileName, Object* parent, Scene* scene, int depth) {
    Parser p{fileName, scene, depth, nullptr, nullptr};
    p.Run(text, parent);
    for (Object* o : p.survivors)
        SceneManager::DontDestroyOnLoad(o);
    return p.problems;
}

std::vector<std::string> Layout::Problems(std::string_view text, std::string_view fileName) {
    std::vector<std::string> problems;
    Scene scratch("Check");
    Parser p{fileName, &scratch, 0, &problems, nullptr};
    p.Run(text, scratch.Root());
    return problems;
}

void Layout::ReadForCheck(std::string_view text, std::string_view fileName, Scene& scene,
                          std::vector<std::string>& problems, std::vector<std::string>& included) {
    Parser p{fileName, &scene, 0, &problems, &included};
    p.Run(text, scene.Root());
}

std::unique_ptr<Scene> Layout::BuildScene(const std::string& name) {
    auto text = Resources::LoadText("scenes/" + name);
    if (!text) {
        Log::Error("Scene layout not found: " + name);
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(name);
    int problems = Parse(*text, name + ".layout", scene->Root(), scene.get());
    if (problems)
        Log::Error("Scene " + name + " loaded with " + std::to_string(problems) + " layout problem(s)");
    return scene;
}

}  // namespace tl
