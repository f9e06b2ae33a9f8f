#include "platform/TestDriver.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/Scene.h"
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
            if (*value == "true") v = 1;
            else if (*value == "false") v = 0;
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
                if (op == '+') v += n;
                else if (op == '-') v -= n;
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

    if (cmd == "wait" || cmd == "frames") {
        double v = 0;
        if (!ParseDouble(rest, v) || v < 0)
            return Fail(index, "a number of " + std::string(cmd == "wait" ? "seconds" : "frames"));
        framesOut = cmd == "wait" ? int(std::llround(v * 60.0)) : int(v);
        Audio::ClearPlayed();
        if (framesOut == 0)
            return true;
        return true;
    }
    if (cmd == "clock") {
        double v = 0;
        if (rest.empty() || !ParseDouble(rest[0] == '+' ? rest.substr(1) : rest, v))
            return Fail(index, "clock +SECONDS");
        WallClock::Advance(v);
        return true;
    }
    if (cmd == "repeat") {
        long long n = 0;
        if (!ParseInt(rest, n))
            return Fail(index, "repeat COUNT");
        if (n <= 0) {
            // Skip to the matching end.
            int depth = 1;
            while (_pc < _lines.size() && depth > 0) {
                auto w = Word(Trim(_lines[_pc++])).first;
                if (w == "repeat") ++depth;
                else if (w == "end") --depth;
            }
            return true;
        }
        _loops.push_back({_pc, int(n)});
        return true;
    }
    if (cmd == "end") {
        if (_loops.empty())
            return Fail(index, "end without repeat");
        if (--_loops.back().remaining > 0)
            _pc = _loops.back().start;
        else
            _loops.pop_back();
        return true;
    }
    if (cmd == "tap") {
        Object* o = ResolveTarget(rest, error);
        if (!o)
            return Fail(index, error);
        std::string why = Input::WhyNotTappable(o);
        if (!why.empty()) {
            Log::Info("tap " + rest + " ignored: " + why);
            return true;
        }
        Input::Activate(o);
        return true;
    }
    if (cmd == "key") {
        Key key = KeyFromName(rest);
        if (key == Key::None)
            return Fail(index, "no key named \"" + rest + "\" (1-4, H, E, Enter, Escape, Backspace)");
        Input::KeyDown(key);
        return true;
    }
    if (cmd == "press") {
        Scene* scene = SceneManager::Active();
        if (!scene)
            return Fail(index, "no active scene");
        Object* found = nullptr;
        std::string why = "no button bound to " + rest;
        std::function<void(Object*)> walk = [&](Object* o) {
            if (found || o->IsDestroyed())
                return;
            if (auto* b = o->Get<Button>(); b && b->handler == rest) {
                std::string w = Input::WhyNotTappable(o);
                if (w.empty())
                    found = o;
                else
                    why = "the button for " + rest + " is " + w;
            }
            for (auto& c : o->Children())
                walk(c.get());
        };
        walk(scene->Root());
        walk(SceneManager::PersistentRoot());
        if (!found) {
            if (why.rfind("no button", 0) == 0)
                return Fail(index, why);
            Log::Info("press " + rest + " ignored: " + why);
            return true;
        }
        Input::Activate(found);
        return true;
    }
    if (cmd == "call") {
        auto [what, arg] = Word(rest);
        size_t dot = what.find('.');
        if (dot == std::string::npos)
            return Fail(index, "call Class.Operation");
        Controller* c = FindController(what.substr(0, dot));
        if (!c)
            return Fail(index, "no live " + what.substr(0, dot));
        if (!c->Call(what.substr(dot + 1), arg, !arg.empty()))
            return Fail(index, what.substr(0, dot) + " has no operation " + what.substr(dot + 1));
        return true;
    }
    if (cmd == "type") {
        auto [target, text] = Word(rest);
        Object* o = ResolveTarget(target, error);
        if (!o)
            return Fail(index, error);
        auto* in = o->Get<TextInput>();
        if (!in)
            return Fail(index, target + " is not a text input");
        in->focused = true;
        in->SetText(text);
        in->EndEdit();
        return true;
    }
    if (cmd == "expect") {
        auto [what, args] = Word(rest);
        if (what == "visible" || what == "hidden") {
            Object* o = ResolveTarget(args, error);
            if (!o)
                return Fail(index, error);
            bool visible = o->ActiveInHierarchy();
            if (visible != (what == "visible"))
                return Fail(index, visible ? "visible" : "hidden");
            return true;
        }
        if (what == "text") {
            auto [target, expected] = Word(args);
            Object* o = ResolveTarget(target, error);
            if (!o)
                return Fail(index, error);
            auto* t = o->GetInChildren<Text>();
            if (!t)
                return Fail(index, target + " has no text");
            std::string want = ExpandKeyText(expected);
            if (t->text != want)
                return Fail(index, "\"" + t->text + "\"");
            return true;
        }
        if (what == "interactable") {
            Object* o = ResolveTarget(args, error);
            if (!o)
                return Fail(index, error);
            auto* b = o->Get<Button>();
            if (!b)
                return Fail(index, args + " is not a button");
            if (!b->interactable)
                return Fail(index, "not interactable");
            return true;
        }
        if (what == "blocked") {
            Object* o = ResolveTarget(args, error);
            if (!o)
                return Fail(index, error);
            auto* c = o->Get<Canvas>();
            if (!c)
                return Fail(index, args + " is not a canvas");
            if (!c->blocksInput)
                return Fail(index, "not blocked");
            return true;
        }
        if (what == "value") {
            auto [name, expected] = Word(args);
            auto* f = FindField(name);
            if (!f)
                return Fail(index, "no value named " + name);
            std::string have = FieldToText(*f);
            bool same = have == expected;
            if (std::holds_alternative<float*>(*f) || std::holds_alternative<double*>(*f)) {
                double a = 0, b = 0;
                same = ParseDouble(have, a) && ParseDouble(expected, b) && std::fabs(a - b) <= 1e-6;
            }
            if (!same)
                return Fail(index, have);
            return true;
        }
        if (what == "pref" || what == "nopref") {
            auto [key, expected] = Word(args);
            auto have = PrefText(key);
            if (what == "nopref") {
                if (have)
                    return Fail(index, "\"" + key + "\" = " + *have);
                return true;
            }
            if (!have)
                return Fail(index, "no pref \"" + key + "\"");
            bool same = *have == expected;
            double a = 0, b = 0;
            if (!same && ParseDouble(*have, a) && ParseDouble(expected, b))
                same = std::fabs(a - b) <= 1e-6;
            if (!same)
                return Fail(index, *have);
            return true;
        }
        if (what == "scene") {
            if (SceneManager::ActiveName() != args)
                return Fail(index, SceneManager::ActiveName());
            return true;
        }
        if (what == "log") {
            if (!Log::Contains(args))
                return Fail(index, "no log line with \"" + args + "\"");
            return true;
        }
        if (what == "sound") {
            for (auto& s : Audio::Played())
                if (s == args)
                    return true;
            std::string played;
            for (auto& s : Audio::Played())
                played += (played.empty() ? "" : ", ") + s;
            return Fail(index, played.empty() ? "no sound" : played);
        }
        return Fail(index, "unknown expectation " + what);
    }
    if (cmd == "set") {
        auto [what, args] = Word(rest);
        if (what == "value") {
            auto [name, value] = Word(args);
            auto* f = FindField(name);
            if (!f)
                return Fail(index, "no value named " + name);
            if (!FieldFromText(*f, value))
                return Fail(index, "\"" + value + "\" does not fit " + name);
            return true;
        }
        if (what == "pref") {
            auto [key, typed] = Word(args);
            auto [type, value] = Word(typed);
            if (type == "int") {
                long long v = 0;
                if (!ParseInt(value, v))
                    return Fail(index, "not an int: " + value);
                Prefs::SetInt(key, int(v));
            } else if (type == "float") {
                double v = 0;
                if (!ParseDouble(value, v))
                    return Fail(index, "not a float: " + value);
                Prefs::SetFloat(key, v);
            } else if (type == "string") {
                Prefs::SetString(key, value);
            } else {
                return Fail(index, "set pref KEY int|float|string VALUE");
            }
            return true;
        }
        return Fail(index, "unknown set " + what);
    }
    if (cmd == "tally") {
        auto value = ReadValue(rest);
        if (!value)
            return Fail(index, "no value or label named " + rest);
        if (!_tallies.count(rest))
            _tallyOrder.push_back(rest);
        _tallies[rest][*value]++;
        return true;
    }
    if (cmd == "screenshot") {
        if (rest.empty())
            return Fail(index, "screenshot FILE");
        SceneManager::StartNewComponents();
        if (!App::Screenshot(rest))
            return Fail(index, "could not save " + rest);
        return true;
    }
    if (cmd == "dump") {
        std::ostringstream out;
        if (Scene* s = SceneManager::Active())
            DumpTree(s->Root(), 0, out);
        DumpTree(SceneManager::PersistentRoot(), 0, out);
        std::printf("%s", out.str().c_str());
        return true;
    }
    if (cmd == "pause") {
        App::NotifyPause(true);
        return true;
    }
    if (cmd == "resume") {
        App::NotifyPause(false);
        return true;
    }
    if (cmd == "focus") {
        if (rest != "on" && rest != "off")
            return Fail(index, "focus on|off");
        App::NotifyFocus(rest == "on");
        return true;
    }
    if (cmd == "quit") {
        App::NotifyQuit();
        _quit = true;
        return true;
    }
    if (cmd == "restart")
        return Restart(_pc);
    return Fail(index, "unknown line");
}

}  // namespace tl
