#include "platform/TestDriver.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
#include "platform/Speech.h"
#include "platform/Ui.h"

namespace tl {
namespace {

std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return std::string(s.substr(a, b - a));
}

// Splits off the first word.
std::pair<std::string, std::string> Word(const std::string& s) {
    size_t sp = s.find(' ');
    if (sp == std::string::npos)
        return {s, ""};
    return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

bool ParseInt(std::string_view s, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseDouble(std::string_view s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

const FieldRef* FindField(const std::string& name) {
    if (auto* f = StaticFields::Find(name))
        return f;
    size_t dot = name.find('.');
    if (dot == std::string::npos)
        return nullptr;
    Controller* c = FindController(name.substr(0, dot));
    if (!c)
        return nullptr;
    auto it = c->Fields().find(name.substr(dot + 1));
    return it == c->Fields().end() ? nullptr : &it->second;
}

// A field's value against a script's text; numbers with a fraction within a millionth.
bool SameValue(const FieldRef& f, const std::string& expected) {
    std::string have = FieldToText(f);
    if (std::holds_alternative<float*>(f) || std::holds_alternative<double*>(f)) {
        double a = 0, b = 0;
        return ParseDouble(have, a) && ParseDouble(expected, b) && std::fabs(a - b) <= 1e-6;
    }
    return have == expected;
}

std::string ExpandKeyText(const std::string& text) {
    if (text.size() > 1 && text[0] == '@')
        return Localization::Get(text.substr(1));
    return text;
}

void DumpTree(const Object* o, int depth, std::ostream& out) {
    out << std::string(size_t(depth) * 2, ' ') << o->name << (o->ActiveSelf() ? "" : " [hidden]");
    if (!o->tag.empty())
        out << " tag=" << o->tag;
    if (auto* t = o->Get<Text>())
        out << " text=\"" << t->text << "\"";
    if (auto* b = o->Get<Button>())
        out << " button" << (b->interactable ? "" : "(off)") << (b->handler.empty() ? "" : "=" + b->handler);
    if (auto* img = o->Get<Image>(); img && !img->picture.Empty())
        out << " image=" << img->picture.path;
    for (auto& comp : o->Components())
        if (auto* c = dynamic_cast<Controller*>(comp.get()))
            out << " <" << c->ClassName() << ">";
    out << "\n";
    for (auto& child : o->Children())
        if (!child->IsDestroyed())
            DumpTree(child.get(), depth + 1, out);
}

// The text a pref holds, whatever its type; nothing when absent.
std::optional<std::string> PrefText(const std::string& key) {
    if (!Prefs::HasKey(key))
        return std::nullopt;
    int a = Prefs::GetInt(key, INT_MIN), b = Prefs::GetInt(key, INT_MAX);
    if (a == b)
        return std::to_string(a);
    double fa = Prefs::GetFloat(key, -1.5e300), fb = Prefs::GetFloat(key, 1.5e300);
    if (fa == fb)
        return RealToText(fa);
    return Prefs::GetString(key);
}

}  // namespace

std::optional<std::string> TestDriver::ReadValue(const std::string& name) {
    if (auto* f = FindField(name))
        return FieldToText(*f);
    // A label's text.
    std::string error;
    if (Object* o = ResolveTarget(name, error))
        if (auto* t = o->GetInChildren<Text>())
            return t->text;
    return std::nullopt;
}

Object* TestDriver::ResolveTarget(const std::string& target, std::string& error) {
    Scene* scene = SceneManager::Active();
    if (!scene) {
        error = "no active scene";
        return nullptr;
    }
    if (target.find('/') == std::string::npos && target.find('.') != std::string::npos) {
        std::string key = target;
        int index = 0;
        if (auto lb = key.find('['); lb != std::string::npos && key.back() == ']') {
            long long i = 0;
            if (!ParseInt(std::string_view(key).substr(lb + 1, key.size() - lb - 2), i) || i < 0) {
                error = "bad index in " + target;
                return nullptr;
            }
            index = int(i);
            key = key.substr(0, lb);
        }
        auto* list = scene->Binding(key);
        if (!list || size_t(index) >= list->size() || !(*list)[size_t(index)]) {
            error = "no object bound to " + target;
            return nullptr;
        }
        return (*list)[size_t(index)];
    }
    Object* o = scene->FindPath(target);
    if (!o)
        o = SceneManager::PersistentRoot()->Find(target);
    if (!o)
        error = "no object at " + target;
    return o;
}

std::optional<std::string> TestDriver::Substitute(const std::string& line, std::string& error) const {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        size_t at = line.find("$(", i);
        if (at == std::string::npos) {
            out += line.substr(i);
            break;
        }
        out += line.substr(i, at - i);
        size_t close = line.find(')', at);
        if (close == std::string::npos) {
            error = "unclosed $(";
            return std::nullopt;
        }
        std::string expr = line.substr(at + 2, close - at - 2);
        size_t opAt = expr.find_first_of("+-%");
        std::string name = expr.substr(0, opAt);
        auto value = ReadValue(name);
        if (!value) {
            error = "no value named " + name;
            return std::nullopt;
        }
        if (opAt != std::string::npos) {
            long long v = 0;
            if (*value == "true")
                v = 1;
            else if (*value == "false")
                v = 0;
            else if (!ParseInt(*value, v)) {
                error = name + " is not a whole number: " + *value;
                return std::nullopt;
            }
            size_t k = opAt;
            while (k < expr.size()) {
                char op = expr[k++];
                size_t end = expr.find_first_of("+-%", k);
                long long n = 0;
                if (!ParseInt(expr.substr(k, end == std::string::npos ? std::string::npos : end - k), n)) {
                    error = "bad arithmetic in $(" + expr + ")";
                    return std::nullopt;
                }
                if (op == '+')
                    v += n;
                else if (op == '-')
                    v -= n;
                else {
                    if (n == 0) {
                        error = "% 0 in $(" + expr + ")";
                        return std::nullopt;
                    }
                    v %= n;
                }
                k = end == std::string::npos ? expr.size() : end;
            }
            out += std::to_string(v);
        } else {
            out += *value;
        }
        i = close + 1;
    }
    return out;
}

bool TestDriver::Load(const AppOptions& options, const std::string& dataDir) {
    _options = options;
    _dataDir = dataDir;
    std::string text;
    if (options.script == "-") {
        std::stringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
        // Kept in the data dir so a restart can read it again.
        _scriptPath = dataDir + "/script-stdin.tl";
        std::ofstream(_scriptPath) << text;
    } else {
        _scriptPath = options.script;
        std::ifstream in(options.script);
        if (!in) {
            std::printf("FAIL cannot read script %s\n", options.script.c_str());
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    std::string line;
    std::istringstream lines(text);
    while (std::getline(lines, line))
        _lines.push_back(line);
    if (!options.resumeState.empty() && !LoadResume(options.resumeState))
        return false;
    return true;
}

bool TestDriver::LoadResume(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::printf("FAIL cannot read restart state %s\n", file.c_str());
        return false;
    }
    std::string kind;
    while (in >> kind) {
        if (kind == "pc") {
            in >> _pc;
        } else if (kind == "loop") {
            Loop l{};
            in >> l.start >> l.remaining;
            _loops.push_back(l);
        } else if (kind == "tally") {
            std::string name, value;
            int count = 0;
            in >> std::quoted(name) >> std::quoted(value) >> count;
            if (!_tallies.count(name))
                _tallyOrder.push_back(name);
            _tallies[name][value] = count;
        }
    }
    std::remove(file.c_str());
    return true;
}

bool TestDriver::Fail(size_t index, const std::string& found) {
    std::printf("FAIL line %zu: %s\n  found: %s\n", index + 1, Trim(_lines[index]).c_str(), found.c_str());
    std::fflush(stdout);
    _exitCode = 1;
    return false;
}

TestDriver::Step TestDriver::Continue(int& framesOut) {
    framesOut = 0;
    while (_pc < _lines.size()) {
        size_t index = _pc++;
        if (!RunLine(index, framesOut))
            return Step::Finished;
        if (framesOut > 0)
            return Step::RunFrames;
    }
    if (!_loops.empty()) {
        std::printf("FAIL: repeat without end\n");
        _exitCode = 1;
    }
    return Step::Finished;
}

void TestDriver::PrintTallies() const {
    for (auto& name : _tallyOrder)
        for (auto& [value, count] : _tallies.at(name))
            std::printf("tally %s %s %d\n", name.c_str(), value.c_str(), count);
    std::fflush(stdout);
}

bool TestDriver::Restart(size_t nextIndex) {
    App::NotifyQuit();
    std::string state = _dataDir + "/restart-state.txt";
    {
        std::ofstream out(state);
        out << "pc " << nextIndex << "\n";
        for (auto& l : _loops)
            out << "loop " << l.start << " " << l.remaining << "\n";
        for (auto& name : _tallyOrder)
            for (auto& [value, count] : _tallies.at(name))
                out << "tally " << std::quoted(name) << " " << std::quoted(value) << " " << count << "\n";
    }
    Prefs::Close();
    Log::CloseFile();
    // A fresh process on the same data dir, its wall clock going on from here.
    std::vector<std::string> args;
    const auto& argv = _options.argv;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--resume-state" || a == "--clock-unix" || a == "--clock" || a == "--script") {
            ++i;
            continue;
        }
        args.push_back(a);
    }
    args.push_back("--script");
    args.push_back(_scriptPath);
    args.push_back("--resume-state");
    args.push_back(state);
    args.push_back("--clock-unix");
    args.push_back(RealToText(WallClock::NowUnixSeconds()));
    std::vector<char*> cargs;
    for (auto& a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::fflush(stdout);
    execv("/proc/self/exe", cargs.data());
    std::printf("FAIL restart: cannot start a new process\n");
    _exitCode = 1;
    return false;
}

bool TestDriver::RunLine(size_t index, int& framesOut) {
    std::string raw = Trim(_lines[index]);
    if (raw.empty() || raw[0] == '#')
        return true;
    std::string error;
    auto substituted = Substitute(raw, error);
    if (!substituted)
        return Fail(index, error);
    auto [cmd, rest] = Word(*substituted);
    // Two-word lines ("expect text") first, then one-word ones.
    auto [second, afterSecond] = Word(rest);
    const auto& commands = Commands();
    for (const Command& c : commands)
        if (c.name == cmd + " " + second) {
            Line line{index, afterSecond, framesOut};
            return (this->*c.run)(line);
        }
    for (const Command& c : commands)
        if (c.name == cmd) {
            Line line{index, rest, framesOut};
            return (this->*c.run)(line);
        }
    return Fail(index, "unknown line (touchline --help lists them)");
}

std::string TestDriver::Help() {
    std::string out;
    for (const Command& c : Commands())
        out += "  " + std::string(c.usage) + "\n";
    return out +
           "A TARGET is Class.field ([i] for lists) or a path of object names; $(NAME), $(NAME+1), -N, %N\n"
           "put a value into a line; blank lines and # comments are skipped.\n";
}

bool TestDriver::Advance(Line& l, double framesPerUnit) {
    double v = 0;
    if (!ParseDouble(l.rest, v) || v < 0)
        return Fail(l.index, framesPerUnit == 1 ? "a number of frames" : "a number of seconds");
    l.framesOut = int(std::llround(v * framesPerUnit));
    Audio::ClearPlayed();
    if (auto* speech = dynamic_cast<RecordingSpeech*>(&Speech::Get()))
        _spokenFrom = speech->said.size();
    return true;
}

bool TestDriver::Wait(Line& l) { return Advance(l, 60.0); }
bool TestDriver::Frames(Line& l) { return Advance(l, 1.0); }

namespace {
// A game-time minute: what a wait for a value may take before it fails.
constexpr int UntilMostFrames = 60 * 60;
}  // namespace

bool TestDriver::WaitUntil(Line& l) {
    // What the line waits for, and what is there now when it does not hold.
    auto [kind, what] = Word(l.rest);
    bool holds = false;
    std::string found, error;
    if (kind == "value") {
        auto [name, expected] = Word(what);
        const FieldRef* f = FindField(name);
        if (!f)
            error = "no value named " + name;
        else
            holds = SameValue(*f, expected), found = FieldToText(*f);
    } else if (kind == "visible" || kind == "hidden") {
        if (Object* o = ResolveTarget(what, error)) {
            bool visible = o->ActiveInHierarchy();
            holds = visible == (kind == "visible");
            found = visible ? "visible" : "hidden";
        }
    } else {
        error = "wait until value NAME VALUE | visible TARGET | hidden TARGET";
    }
    if (!error.empty()) {
        _untilLine = SIZE_MAX;
        return Fail(l.index, error);
    }
    if (_untilLine != l.index) {
        // The wait starts: what is played or said from here counts for the lines after it.
        _untilLine = l.index;
        _untilFrames = 0;
        Audio::ClearPlayed();
        if (auto* speech = dynamic_cast<RecordingSpeech*>(&Speech::Get()))
            _spokenFrom = speech->said.size();
    }
    if (holds) {
        _untilLine = SIZE_MAX;
        return true;
    }
    if (_untilFrames >= UntilMostFrames) {
        _untilLine = SIZE_MAX;
        return Fail(l.index, found + " still, after " + std::to_string(UntilMostFrames / 60) + " s");
    }
    // One frame more, then this line again.
    ++_untilFrames;
    _pc = l.index;
    l.framesOut = 1;
    return true;
}

bool TestDriver::Clock(Line& l) {
    double v = 0;
    if (l.rest.empty() || !ParseDouble(l.rest[0] == '+' ? l.rest.substr(1) : l.rest, v))
        return Fail(l.index, "clock +SECONDS");
    WallClock::Advance(v);
    return true;
}

bool TestDriver::Repeat(Line& l) {
    long long n = 0;
    if (!ParseInt(l.rest, n))
        return Fail(l.index, "repeat COUNT");
    if (n <= 0) {
        // Skip to the matching end.
        int depth = 1;
        while (_pc < _lines.size() && depth > 0) {
            auto w = Word(Trim(_lines[_pc++])).first;
            if (w == "repeat")
                ++depth;
            else if (w == "end")
                --depth;
        }
        return true;
    }
    _loops.push_back({_pc, int(n)});
    return true;
}

bool TestDriver::End(Line& l) {
    if (_loops.empty())
        return Fail(l.index, "end without repeat");
    if (--_loops.back().remaining > 0)
        _pc = _loops.back().start;
    else
        _loops.pop_back();
    return true;
}

bool TestDriver::Tap(Line& l) {
    std::string error;
    Object* o = ResolveTarget(l.rest, error);
    if (!o)
        return Fail(l.index, error);
    std::string why = Input::WhyNotTappable(o);
    if (!why.empty()) {
        Log::Info("tap " + l.rest + " ignored: " + why);
        return true;
    }
    Input::Activate(o);
    return true;
}

bool TestDriver::PressKey(Line& l) {
    Key key = KeyFromName(l.rest);
    if (key == Key::None)
        return Fail(l.index,
                    "no key named \"" + l.rest +
                        "\" (1-4, H, E, Enter, Space, Escape, Backspace, Tab, Shift+Tab, Up, Down, Left, Right)");
    Input::KeyDown(key);
    return true;
}

bool TestDriver::PressKeyboard(Line& l) {
    std::string_view name = l.rest;
    const bool shift = name.size() > 6 && std::string_view(name).substr(0, 6) == "Shift+";
    if (shift)
        name.remove_prefix(6);
    int keycode = Controls::KeyFromName(name);
    if (keycode == 0)
        return Fail(l.index,
                    "no keyboard key named \"" + std::string(name) + "\" (SDL's names: Q, Return, Keypad 1, Space)");
    Controls::KeyPressed(keycode, shift);
    return true;
}

bool TestDriver::PressPad(Line& l) {
    Pad button = PadFromName(l.rest);
    if (button == Pad::None)
        return Fail(l.index, "no controller button named \"" + l.rest + "\" (A, B, X, Y, Up, Down, Left, Right)");
    Input::PadDown(button);
    return true;
}

bool TestDriver::ExpectFocus(Line& l) {
    Object* focused = Input::Focused();
    auto name = [](Object* o) { return o ? o->Path() : std::string("none"); };
    if (l.rest == "none")
        return focused ? Fail(l.index, "the focus is on " + name(focused)) : true;
    // One target, or several when the focus may rest on any of them.
    bool found = false;
    for (std::string rest = l.rest; !rest.empty();) {
        auto [target, more] = Word(rest);
        std::string error;
        Object* o = ResolveTarget(target, error);
        if (!o)
            return Fail(l.index, error);
        found = found || focused == o;
        rest = more;
    }
    if (!found)
        return Fail(l.index, "the focus is on " + name(focused));
    return true;
}

// The focus rests on the first target; Tab visits the others in turn and
// comes back to it, and Shift+Tab walks them back. Each one shows and takes
// presses when it has the focus, and nothing else is reached between them.
bool TestDriver::Tabs(Line& l) {
    auto name = [](Object* o) { return o ? o->Path() : std::string("none"); };
    std::vector<Object*> want;
    for (std::string rest = l.rest; !rest.empty();) {
        auto [target, after] = Word(rest);
        rest = after;
        std::string error;
        Object* o = ResolveTarget(target, error);
        if (!o)
            return Fail(l.index, error);
        if (std::count(want.begin(), want.end(), o))
            return Fail(l.index, target + " is named twice");
        want.push_back(o);
    }
    if (want.empty())
        return Fail(l.index, "tabs TARGET...");
    std::vector<Object*> order = Input::FocusOrder();
    if (order.size() != want.size()) {
        std::string all;
        for (Object* o : order)
            all += "\n    " + name(o);
        return Fail(l.index, "the focus moves among " + std::to_string(order.size()) + " controls:" + all);
    }
    auto at = [&](Object* expected, const std::string& after) {
        Object* f = Input::Focused();
        if (f != expected)
            return Fail(l.index, after + ", the focus is on " + name(f) + " instead of " + name(expected));
        if (std::string why = Input::WhyNotTappable(f); !why.empty())
            return Fail(l.index, after + ", the focus is on " + name(f) + ", which is " + why);
        return true;
    };
    if (!at(want[0], "at the start"))
        return false;
    // The first key shows the focus where it rests; from a text field being
    // edited it moves on at once.
    if (!Input::FocusShown() && !Input::FocusedInput()) {
        Input::KeyDown(Key::Tab);
        if (!at(want[0], "after the Tab that shows the focus"))
            return false;
    }
    const size_t n = want.size();
    for (size_t i = 1; i <= n; ++i) {
        Input::KeyDown(Key::Tab);
        if (!at(want[i % n], "after Tab " + std::to_string(i)))
            return false;
    }
    for (size_t i = 1; i <= n; ++i) {
        Input::KeyDown(Key::ShiftTab);
        if (!at(want[(n - i) % n], "after Shift+Tab " + std::to_string(i)))
            return false;
    }
    return true;
}

bool TestDriver::Press(Line& l) {
    Scene* scene = SceneManager::Active();
    if (!scene)
        return Fail(l.index, "no active scene");
    const std::string& handler = l.rest;
    Object* found = nullptr;
    std::string why = "no button bound to " + handler;
    std::function<void(Object*)> walk = [&](Object* o) {
        if (found || o->IsDestroyed())
            return;
        if (auto* b = o->Get<Button>(); b && b->handler == handler) {
            std::string w = Input::WhyNotTappable(o);
            if (w.empty())
                found = o;
            else
                why = "the button for " + handler + " is " + w;
        }
        for (auto& c : o->Children())
            walk(c.get());
    };
    walk(scene->Root());
    walk(SceneManager::PersistentRoot());
    if (!found) {
        if (why.rfind("no button", 0) == 0)
            return Fail(l.index, why);
        Log::Info("press " + handler + " ignored: " + why);
        return true;
    }
    Input::Activate(found);
    return true;
}

bool TestDriver::Call(Line& l) {
    auto [what, arg] = Word(l.rest);
    size_t dot = what.find('.');
    if (dot == std::string::npos)
        return Fail(l.index, "call Class.Operation");
    Controller* c = FindController(what.substr(0, dot));
    if (!c)
        return Fail(l.index, "no live " + what.substr(0, dot));
    if (!c->Call(what.substr(dot + 1), arg, !arg.empty()))
        return Fail(l.index, what.substr(0, dot) + " has no operation " + what.substr(dot + 1));
    return true;
}

bool TestDriver::Type(Line& l) {
    auto [target, text] = Word(l.rest);
    std::string error;
    Object* o = ResolveTarget(target, error);
    if (!o)
        return Fail(l.index, error);
    auto* in = o->Get<TextInput>();
    if (!in)
        return Fail(l.index, target + " is not a text input");
    in->focused = true;
    in->SetText(text);
    in->Submit();
    return true;
}

bool TestDriver::Letters(Line& l) {
    if (!Input::FocusedInput())
        return Fail(l.index, "no text input is being edited");
    Input::TextTyped(l.rest);
    return true;
}

bool TestDriver::ExpectShown(Line& l, bool want) {
    std::string error;
    Object* o = ResolveTarget(l.rest, error);
    if (!o)
        return Fail(l.index, error);
    bool visible = o->ActiveInHierarchy();
    if (visible != want)
        return Fail(l.index, visible ? "visible" : "hidden");
    return true;
}

bool TestDriver::ExpectVisible(Line& l) { return ExpectShown(l, true); }
bool TestDriver::ExpectHidden(Line& l) { return ExpectShown(l, false); }

bool TestDriver::ExpectText(Line& l) {
    auto [target, expected] = Word(l.rest);
    std::string error;
    Object* o = ResolveTarget(target, error);
    if (!o)
        return Fail(l.index, error);
    auto* t = o->GetInChildren<Text>();
    if (!t)
        return Fail(l.index, target + " has no text");
    if (t->text != ExpandKeyText(expected))
        return Fail(l.index, "\"" + t->text + "\"");
    return true;
}

bool TestDriver::ExpectInteractable(Line& l) {
    std::string error;
    Object* o = ResolveTarget(l.rest, error);
    if (!o)
        return Fail(l.index, error);
    auto* b = o->Get<Button>();
    if (!b)
        return Fail(l.index, l.rest + " is not a button");
    if (!b->interactable)
        return Fail(l.index, "not interactable");
    return true;
}

bool TestDriver::ExpectBlocked(Line& l) {
    std::string error;
    Object* o = ResolveTarget(l.rest, error);
    if (!o)
        return Fail(l.index, error);
    auto* c = o->Get<Canvas>();
    if (!c)
        return Fail(l.index, l.rest + " is not a canvas");
    if (!c->blocksInput)
        return Fail(l.index, "not blocked");
    return true;
}

bool TestDriver::ExpectValue(Line& l) {
    auto [name, expected] = Word(l.rest);
    auto* f = FindField(name);
    if (!f)
        return Fail(l.index, "no value named " + name);
    if (!SameValue(*f, expected))
        return Fail(l.index, FieldToText(*f));
    return true;
}

bool TestDriver::ExpectPref(Line& l) {
    auto [key, expected] = Word(l.rest);
    auto have = PrefText(key);
    if (!have)
        return Fail(l.index, "no pref \"" + key + "\"");
    bool same = *have == expected;
    double a = 0, b = 0;
    if (!same && ParseDouble(*have, a) && ParseDouble(expected, b))
        same = std::fabs(a - b) <= 1e-6;
    if (!same)
        return Fail(l.index, *have);
    return true;
}

bool TestDriver::ExpectNoPref(Line& l) {
    if (auto have = PrefText(l.rest))
        return Fail(l.index, "\"" + l.rest + "\" = " + *have);
    return true;
}

bool TestDriver::ExpectScene(Line& l) {
    if (SceneManager::ActiveName() != l.rest)
        return Fail(l.index, SceneManager::ActiveName());
    return true;
}

bool TestDriver::ExpectLog(Line& l) {
    if (!Log::Contains(l.rest))
        return Fail(l.index, "no log line with \"" + l.rest + "\"");
    return true;
}

bool TestDriver::ExpectClipboard(Line& l) {
    const std::string held = Clipboard::Get().GetText();
    if (held != l.rest)
        return Fail(l.index, "the clipboard holds \"" + held + "\"");
    return true;
}

bool TestDriver::ExpectSound(Line& l) {
    std::string played;
    for (auto& s : Audio::Played()) {
        if (s == l.rest)
            return true;
        played += (played.empty() ? "" : ", ") + s;
    }
    return Fail(l.index, played.empty() ? "no sound" : played);
}

bool TestDriver::ExpectSpoken(Line& l) {
    auto* speech = dynamic_cast<RecordingSpeech*>(&Speech::Get());
    if (!speech)
        return Fail(l.index, "the speech service is not the recording one");
    const std::string wanted = ExpandKeyText(l.rest);
    std::string heard;
    for (size_t i = std::min(_spokenFrom, speech->said.size()); i < speech->said.size(); ++i) {
        if (speech->said[i].text.find(wanted) != std::string::npos)
            return true;
        heard += (heard.empty() ? "\"" : "\", \"") + speech->said[i].text;
    }
    return Fail(l.index, heard.empty() ? "nothing read aloud" : heard + "\"");
}

bool TestDriver::SetValue(Line& l) {
    auto [name, value] = Word(l.rest);
    auto* f = FindField(name);
    if (!f)
        return Fail(l.index, "no value named " + name);
    if (!FieldFromText(*f, value))
        return Fail(l.index, "\"" + value + "\" does not fit " + name);
    return true;
}

bool TestDriver::SetPref(Line& l) {
    auto [key, typed] = Word(l.rest);
    auto [type, value] = Word(typed);
    if (type == "int") {
        long long v = 0;
        if (!ParseInt(value, v))
            return Fail(l.index, "not an int: " + value);
        Prefs::SetInt(key, int(v));
    } else if (type == "float") {
        double v = 0;
        if (!ParseDouble(value, v))
            return Fail(l.index, "not a float: " + value);
        Prefs::SetFloat(key, v);
    } else if (type == "string") {
        Prefs::SetString(key, value);
    } else {
        return Fail(l.index, "set pref KEY int|float|string VALUE");
    }
    return true;
}

bool TestDriver::Tally(Line& l) {
    auto value = ReadValue(l.rest);
    if (!value)
        return Fail(l.index, "no value or label named " + l.rest);
    if (!_tallies.count(l.rest))
        _tallyOrder.push_back(l.rest);
    _tallies[l.rest][*value]++;
    return true;
}

bool TestDriver::Screenshot(Line& l) {
    if (l.rest.empty())
        return Fail(l.index, "screenshot FILE");
    SceneManager::StartNewComponents();
    // A bare name goes into the run's own data folder, beside its other files.
    std::string file = l.rest.front() == '/' ? l.rest : _dataDir + "/" + l.rest;
    if (!App::Screenshot(file))
        return Fail(l.index, "could not save " + file);
    return true;
}

bool TestDriver::Dump(Line&) {
    std::ostringstream out;
    if (Scene* s = SceneManager::Active())
        DumpTree(s->Root(), 0, out);
    DumpTree(SceneManager::PersistentRoot(), 0, out);
    std::printf("%s", out.str().c_str());
    return true;
}

bool TestDriver::Pause(Line&) {
    App::NotifyPause(true);
    return true;
}

bool TestDriver::Resume(Line&) {
    App::NotifyPause(false);
    return true;
}

bool TestDriver::Focus(Line& l) {
    if (l.rest != "on" && l.rest != "off")
        return Fail(l.index, "focus on|off");
    App::NotifyFocus(l.rest == "on");
    return true;
}

bool TestDriver::Memory(Line&) {
    // The resident set as the system counts it (VmRSS, in kB).
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) {
            std::string caches = App::DrawCacheSummary();
            std::printf("Resident memory: %.1f MB%s\n", std::atof(line.c_str() + 6) / 1024.0,
                        caches.empty() ? "" : (" (drawing keeps " + caches + ")").c_str());
            std::fflush(stdout);
            return true;
        }
    std::printf("Resident memory: unknown\n");
    return true;
}

bool TestDriver::Quit(Line&) {
    App::NotifyQuit();
    return true;
}

bool TestDriver::RestartLine(Line&) { return Restart(_pc); }

std::function<std::string(bool start)>& TestDriver::LocalServer() {
    static std::function<std::string(bool start)> control;
    return control;
}

bool TestDriver::BackendLine(Line& l) {
    if (l.rest != "stop" && l.rest != "start")
        return Fail(l.index, "backend stop|start");
    if (!LocalServer())
        return Fail(l.index, "no local server runs (the game was given a backend address)");
    std::string error = LocalServer()(l.rest == "start");
    if (!error.empty())
        return Fail(l.index, "the local server did not " + l.rest + ": " + error);
    return true;
}

// The script's line forms, in the order --help lists them.
const std::vector<TestDriver::Command>& TestDriver::Commands() {
    static const std::vector<Command> commands = {
        {"wait", "wait S                      advance S seconds of game time, frame by frame", &TestDriver::Wait},
        {"frames", "frames N                    advance N frames", &TestDriver::Frames},
        {"wait until",
         "wait until value NAME VALUE | visible TARGET | hidden TARGET  advance frame by frame until it holds "
         "(a minute of game time at most)",
         &TestDriver::WaitUntil},
        {"clock", "clock +S                    move the wall clock by S seconds (time passed while away)",
         &TestDriver::Clock},
        {"repeat", "repeat N ... end            repeat a block", &TestDriver::Repeat},
        {"end", "end                         ends a repeated block", &TestDriver::End},
        {"tap", "tap TARGET                  press a button as a finger would", &TestDriver::Tap},
        {"press", "press Class.Operation       tap the button bound to that handler", &TestDriver::Press},
        {"key",
         "key NAME                    press a key as a player would (Escape, Enter, Space, 1-4, H, E, Backspace, "
         "Tab, Shift+Tab, Up, Down, Left, Right)",
         &TestDriver::PressKey},
        {"keyboard",
         "keyboard NAME               press a physical key by SDL's name (Q, Return, Keypad 1, Shift+Tab) "
         "through the player's key table",
         &TestDriver::PressKeyboard},
        {"pad", "pad NAME                    press a game controller's button (A, B, X, Y, Up, Down, Left, Right)",
         &TestDriver::PressPad},
        {"call", "call Class.Operation [ARG]  call an operation directly", &TestDriver::Call},
        {"type", "type TARGET TEXT            replace a text input's text and press Enter", &TestDriver::Type},
        {"letters", "letters TEXT                type on the keyboard into the text being edited",
         &TestDriver::Letters},
        {"expect visible", "expect visible TARGET       shown in the hierarchy", &TestDriver::ExpectVisible},
        {"expect hidden", "expect hidden TARGET        not shown", &TestDriver::ExpectHidden},
        {"expect text", "expect text TARGET TEXT     a label's text (@key for a key's text)", &TestDriver::ExpectText},
        {"expect interactable", "expect interactable TARGET  a button takes presses", &TestDriver::ExpectInteractable},
        {"expect blocked", "expect blocked TARGET       a canvas's input is blocked", &TestDriver::ExpectBlocked},
        {"expect focus", "expect focus TARGET...|none the control with the keyboard focus (any of the targets)",
         &TestDriver::ExpectFocus},
        {"tabs", "tabs TARGET...              from the first, Tab visits each in turn and back, Shift+Tab walks back",
         &TestDriver::Tabs},
        {"expect value", "expect value NAME VALUE     a Params field or a controller's field",
         &TestDriver::ExpectValue},
        {"expect pref", "expect pref KEY VALUE       a stored preference", &TestDriver::ExpectPref},
        {"expect nopref", "expect nopref KEY           no such preference", &TestDriver::ExpectNoPref},
        {"expect scene", "expect scene NAME           the active scene", &TestDriver::ExpectScene},
        {"expect log", "expect log TEXT             a log line containing TEXT", &TestDriver::ExpectLog},
        {"expect sound", "expect sound NAME           a sound played since the last wait", &TestDriver::ExpectSound},
        {"expect spoken", "expect spoken TEXT          read aloud since the last wait (@key for a key's text)",
         &TestDriver::ExpectSpoken},
        {"expect clipboard", "expect clipboard TEXT       the clipboard's text", &TestDriver::ExpectClipboard},
        {"set value", "set value NAME VALUE        set a Params or controller field", &TestDriver::SetValue},
        {"set pref", "set pref KEY int|float|string VALUE", &TestDriver::SetPref},
        {"tally", "tally NAME                  count a field's or label's values; printed at exit", &TestDriver::Tally},
        {"screenshot", "screenshot FILE             save the current frame as PNG (a bare name: in the data dir)",
         &TestDriver::Screenshot},
        {"dump", "dump                        print the object tree", &TestDriver::Dump},
        {"memory", "memory                      print the resident memory (and the drawing's caches)",
         &TestDriver::Memory},
        {"pause", "pause                       the application goes to the background", &TestDriver::Pause},
        {"resume", "resume                      and comes back", &TestDriver::Resume},
        {"focus", "focus on|off                the window gains or loses focus", &TestDriver::Focus},
        {"quit", "quit                        the quit notification", &TestDriver::Quit},
        {"restart", "restart                     quit and start a fresh process on the same data dir",
         &TestDriver::RestartLine},
        {"backend", "backend stop|start          stop the game's local server, or start it again on its port",
         &TestDriver::BackendLine},
    };
    return commands;
}

}  // namespace tl
