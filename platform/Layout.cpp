#include "platform/Layout.h"

#include <charconv>
#include <map>
#include <vector>

#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Log.h"
#include "platform/Resources.h"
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
            break;
        i = comma + 1;
    }
    return n == count;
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
        {"center", {0.5f, 0.5f, 0.5f, 0.5f}},   {"top", {0.5f, 0, 0.5f, 0}},
        {"bottom", {0.5f, 1, 0.5f, 1}},         {"left", {0, 0.5f, 0, 0.5f}},
        {"right", {1, 0.5f, 1, 0.5f}},          {"topleft", {0, 0, 0, 0}},
        {"topright", {1, 0, 1, 0}},             {"bottomleft", {0, 1, 0, 1}},
        {"bottomright", {1, 1, 1, 1}},          {"stretch", {0, 0, 1, 1}},
        {"topstretch", {0, 0, 1, 0}},           {"bottomstretch", {0, 1, 1, 1}},
        {"hstretch", {0, 0.5f, 1, 0.5f}},       {"vstretch", {0.5f, 0, 0.5f, 1}},
        {"leftstretch", {0, 0, 0, 1}},          {"rightstretch", {1, 0, 1, 1}},
    };
    auto it = presets.find(name);
    if (it == presets.end())
        return false;
    r.anchorMin = {it->second[0], it->second[1]};
    r.anchorMax = {it->second[2], it->second[3]};
    return true;
}

struct Parser {
    std::string_view fileName;
    Scene* scene;
    int depth;
    int problems = 0;
    int lineNo = 0;

    void Problem(const std::string& what) {
        ++problems;
        Log::Error("Layout " + std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what);
    }

    std::optional<Color> ColorArg(const std::string& v) {
        auto c = Color::Parse(v);
        if (!c)
            Problem("bad colour " + v);
        return c;
    }

    void Rect(Object* o, const std::vector<Token>& args) {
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
        auto* img = o->Get<Image>();
        if (!img)
            img = o->AddComponent<Image>();
        for (auto& a : args) {
            float v[4];
            if (a.key.empty()) {
                if (a.value == "none") img->picture = {};
                else if (a.value == "preserve") img->preserveAspect = true;
                else if (a.value == "noraycast") img->raycastTarget = false;
                else if (a.value == "reverse") img->fillForward = false;
                else img->picture = {a.value};
            } else if (a.key == "tint" || a.key == "color") {
                if (auto c = ColorArg(a.value)) img->color = *c;
            } else if (a.key == "fill") {
                if (a.value == "horizontal") img->fillMethod = FillMethod::Horizontal;
                else if (a.value == "vertical") img->fillMethod = FillMethod::Vertical;
                else if (a.value == "radial") img->fillMethod = FillMethod::Radial;
                else Problem("unknown fill " + a.value);
            } else if (a.key == "amount" && ParseFloats(a.value, v, 1)) {
                img->fillAmount = v[0];
            } else if (a.key == "slice" && ParseFloats(a.value, v, 4)) {
                for (int i = 0; i < 4; ++i) img->slice[i] = v[i];
            } else if (a.key == "slice" && ParseFloats(a.value, v, 1)) {
                for (int i = 0; i < 4; ++i) img->slice[i] = v[0];
            } else if (a.key == "slicescale" && ParseFloats(a.value, v, 1)) {
                img->sliceScale = v[0];
            } else {
                Problem("bad image argument " + a.key + "=" + a.value);
            }
        }
    }

    void TextLine(Object* o, const std::vector<Token>& args) {
        auto* t = o->Get<Text>();
        if (!t)
            t = o->AddComponent<Text>();
        for (auto& a : args) {
            float v[1];
            if (a.key.empty()) {
                if (a.value == "nowrap") t->wrap = false;
                else if (a.value == "shadow") t->shadow = true;
                else t->text = a.value;
            } else if (a.key == "key") {
                t->key = a.value;
            } else if (a.key == "size" && ParseFloats(a.value, v, 1)) {
                t->size = v[0];
            } else if (a.key == "min" && ParseFloats(a.value, v, 1)) {
                t->minSize = v[0];
            } else if (a.key == "color") {
                if (auto c = ColorArg(a.value)) t->color = *c;
            } else if (a.key == "shadow") {
                t->shadow = true;
                if (auto c = ColorArg(a.value)) t->shadowColor = *c;
            } else if (a.key == "weight") {
                static const std::map<std::string_view, FontWeight> w = {
                    {"regular", FontWeight::Regular}, {"medium", FontWeight::Medium},
                    {"semibold", FontWeight::SemiBold}, {"bold", FontWeight::Bold},
                    {"extrabold", FontWeight::ExtraBold}, {"black", FontWeight::Black}};
                if (auto it = w.find(a.value); it != w.end()) t->weight = it->second;
                else Problem("unknown weight " + a.value);
            } else if (a.key == "align") {
                if (a.value == "left") t->align = TextAlign::Left;
                else if (a.value == "right") t->align = TextAlign::Right;
                else if (a.value == "center") t->align = TextAlign::Center;
                else Problem("unknown align " + a.value);
            } else if (a.key == "valign") {
                if (a.value == "top") t->valign = TextVAlign::Top;
                else if (a.value == "bottom") t->valign = TextVAlign::Bottom;
                else if (a.value == "middle") t->valign = TextVAlign::Middle;
                else Problem("unknown valign " + a.value);
            } else {
                Problem("bad text argument " + a.key + "=" + a.value);
            }
        }
    }

    Clip ClipFrom(const std::vector<Token>& args, size_t first) {
        Clip clip;
        for (size_t i = first; i < args.size(); ++i) {
            auto& a = args[i];
            float v[1];
            if (a.key.empty()) {
                if (a.value == "loop") clip.loop = true;
                else if (clip.name.empty()) clip.name = a.value;
                else Problem("bad clip word " + a.value);
                continue;
            }
            if (a.key == "dur" && ParseFloats(a.value, v, 1)) {
                clip.duration = v[0];
                continue;
            }
            if (a.key == "ease") {
                static const std::map<std::string_view, Ease> e = {
                    {"linear", Ease::Linear}, {"in", Ease::In}, {"out", Ease::Out},
                    {"inout", Ease::InOut}, {"back", Ease::Back}, {"bounce", Ease::Bounce}};
                if (auto it = e.find(a.value); it != e.end()) clip.ease = it->second;
                else Problem("unknown ease " + a.value);
                continue;
            }
            static const std::map<std::string_view, TweenProperty> props = {
                {"scale", TweenProperty::Scale}, {"x", TweenProperty::OffsetX}, {"y", TweenProperty::OffsetY},
                {"rot", TweenProperty::Rotation}, {"alpha", TweenProperty::Alpha}, {"r", TweenProperty::TintR},
                {"g", TweenProperty::TintG}, {"b", TweenProperty::TintB}};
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

    void Include(Object* parent, const std::string& file) {
        if (depth > 8) {
            Problem("includes nested too deep at " + file);
            return;
        }
        auto text = Resources::LoadText("scenes/" + file);
        if (!text) {
            Problem("cannot include " + file);
            return;
        }
        problems += Layout::Parse(*text, file, parent, scene, depth + 1);
    }

    void Run(std::string_view text, Object* root) {
        // Stack of (indent, object); the root sits below every indent.
        std::vector<std::pair<int, Object*>> stack{{-2, root}};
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
            int indent = 0;
            while (size_t(indent) < line.size() && line[size_t(indent)] == ' ')
                ++indent;
            std::string_view body = line.substr(size_t(indent));
            if (body.empty() || body.front() == '#') {
                if (end == text.size())
                    break;
                continue;
            }
            std::string error;
            auto tokens = Tokenize(body, error);
            if (!error.empty() || tokens.empty()) {
                Problem(error.empty() ? "empty line" : error);
                continue;
            }
            std::string keyword = tokens[0].value;
            std::vector<Token> args(tokens.begin() + 1, tokens.end());

            if (keyword == "object") {
                while (stack.size() > 1 && stack.back().first >= indent)
                    stack.pop_back();
                if (args.empty() || !args[0].key.empty()) {
                    Problem("object needs a name");
                    continue;
                }
                Object* parent = stack.back().second;
                Object* o = parent->AddChild(args[0].value);
                for (size_t i = 1; i < args.size(); ++i) {
                    auto& a = args[i];
                    if (a.key.empty() && a.value == "hidden") o->SetActive(false);
                    else if (a.key.empty() && a.value == "survive") survivors.push_back(o);
                    else if (a.key == "tag") o->tag = a.value;
                    else Problem("bad object argument " + a.value);
                }
                stack.emplace_back(indent, o);
                continue;
            }
            // Property lines and includes belong to the object one level up.
            while (stack.size() > 1 && stack.back().first >= indent)
                stack.pop_back();
            Object* o = stack.back().second;
            if (keyword == "include") {
                if (args.empty()) Problem("include needs a file");
                else Include(o, args[0].value);
                continue;
            }
            if (o == root && depth == 0 && keyword != "include") {
                Problem(keyword + " outside an object");
                continue;
            }
            if (keyword == "rect") {
                Rect(o, args);
            } else if (keyword == "image") {
                ImageLine(o, args);
            } else if (keyword == "text") {
                TextLine(o, args);
            } else if (keyword == "button") {
                auto* b = o->Get<Button>() ? o->Get<Button>() : o->AddComponent<Button>();
                for (auto& a : args) {
                    if (a.key == "on") b->handler = a.value;
                    else if (a.key == "arg") b->argument = a.value;
                    else if (a.key.empty() && a.value == "off") b->interactable = false;
                    else if (a.key.empty() && a.value == "nosound") b->clickSound = false;
                    else Problem("bad button argument " + a.value);
                }
            } else if (keyword == "toggle") {
                auto* t = o->Get<Toggle>() ? o->Get<Toggle>() : o->AddComponent<Toggle>();
                for (auto& a : args) {
                    if (a.key.empty() && a.value == "on") t->isOn = true;
                    else if (a.key == "change") t->handler = a.value;
                    else if (a.key == "check") t->checkPath = a.value;
                    else if (a.key == "uncheck") t->uncheckPath = a.value;
                    else Problem("bad toggle argument " + a.value);
                }
            } else if (keyword == "input") {
                auto* in = o->Get<TextInput>() ? o->Get<TextInput>() : o->AddComponent<TextInput>();
                for (auto& a : args) {
                    int n = 0;
                    if (a.key == "limit" && std::from_chars(a.value.data(), a.value.data() + a.value.size(), n).ec == std::errc())
                        in->characterLimit = n;
                    else if (a.key == "placeholder") in->placeholderKey = a.value;
                    else if (a.key == "end") in->handler = a.value;
                    else Problem("bad input argument " + a.value);
                }
                if (!o->Get<Text>())
                    o->AddComponent<Text>();
            } else if (keyword == "canvas") {
                auto* c = o->Get<Canvas>() ? o->Get<Canvas>() : o->AddComponent<Canvas>();
                for (auto& a : args) {
                    if (a.key.empty() && a.value == "blocked") c->blocksInput = true;
                    else Problem("bad canvas argument " + a.value);
                }
            } else if (keyword == "scaler") {
                auto* s = o->Get<CanvasScaler>() ? o->Get<CanvasScaler>() : o->AddComponent<CanvasScaler>();
                for (auto& a : args) {
                    float v[2];
                    if (a.key == "match" && ParseFloats(a.value, v, 1)) s->matchWidthOrHeight = v[0];
                    else if (a.key == "ref" && ParseFloats(a.value, v, 2)) s->referenceResolution = {v[0], v[1]};
                    else Problem("bad scaler argument " + a.value);
                }
            } else if (keyword == "controller") {
                if (args.empty()) {
                    Problem("controller needs a class");
                    continue;
                }
                auto ctl = ControllerTypes::Make(args[0].value);
                if (!ctl) {
                    Problem("unknown controller " + args[0].value);
                    continue;
                }
                Controller* raw = ctl.get();
                for (size_t i = 1; i < args.size(); ++i) {
                    std::string name = args[i].key.empty() ? args[i].value : args[i].key;
                    raw->settings[name] = args[i].value;
                    // A setting named like a registered field sets that field.
                    if (auto it = raw->Fields().find(name); it != raw->Fields().end())
                        if (!FieldFromText(it->second, args[i].value))
                            Problem("bad value for " + args[0].value + "." + name);
                }
                o->Attach(std::move(ctl));
            } else if (keyword == "bind") {
                if (args.empty() || !scene) {
                    Problem("bind needs Class.field");
                    continue;
                }
                std::string key = args[0].value;
                int index = -1;
                if (auto lb = key.find('['); lb != std::string::npos && key.back() == ']') {
                    std::string_view num(key.data() + lb + 1, key.size() - lb - 2);
                    if (std::from_chars(num.data(), num.data() + num.size(), index).ec != std::errc() || index < 0) {
                        Problem("bad bind index " + key);
                        continue;
                    }
                    key = key.substr(0, lb);
                }
                scene->AddBinding(key, o, index);
            } else if (keyword == "clip") {
                auto* anim = o->Get<Animator>() ? o->Get<Animator>() : o->AddComponent<Animator>();
                Clip clip = ClipFrom(args, 0);
                if (clip.name.empty()) Problem("clip needs a name");
                else anim->clips[clip.name] = clip;
            } else if (keyword == "animation") {
                auto* anim = o->AddComponent<Animation>();
                bool off = false;
                std::vector<Token> rest;
                for (auto& a : args) {
                    if (a.key.empty() && a.value == "off") off = true;
                    else rest.push_back(a);
                }
                anim->clip = ClipFrom(rest, 0);
                anim->enabled = !off;
            } else {
                Problem("unknown keyword " + keyword);
            }
        }
    }

    std::vector<Object*> survivors;
};

}  // namespace

int Layout::Parse(std::string_view text, std::string_view fileName, Object* parent, Scene* scene, int depth) {
    Parser p{fileName, scene, depth};
    p.Run(text, parent);
    for (Object* o : p.survivors)
        SceneManager::DontDestroyOnLoad(o);
    return p.problems;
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
