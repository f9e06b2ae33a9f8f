#include "platform/App.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Controls.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Draw.h"
#include "platform/Gamepad.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Narration.h"
#include "platform/Object.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/TestDriver.h"
#include "platform/Ui.h"

namespace tl {
namespace {

constexpr Vec2 Reference{1080, 1920};
// How long without input before looping decorations rest.
constexpr double IdleSeconds = 5.0;

struct AppState {
    AppOptions options;
    std::string dataDir;
    bool quitRequested = false;
    bool quitNotified = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    uint64_t lastFingerprint = 0;
    bool forceRedraw = true;
    float viewScale = 0.5f;
    Vec2 viewOffset{0, 0};
    int refreshRate = 60;
    bool vsync = false;
    Scene* firstFrameOf = nullptr;
    double lastInputAt = 0;
    bool drewLastFrame = true;
    std::chrono::steady_clock::time_point sceneSince;
};

AppState& S() {
    static AppState s;
    return s;
}

std::vector<std::function<void()>>& StepEndCalls() {
    static std::vector<std::function<void()>> calls;
    return calls;
}

void RunStepEnd() {
    for (auto& call : StepEndCalls())
        call();
}

void UpdateViewport() {
    auto& s = S();
    if (!s.renderer)
        return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    if (w <= 0 || h <= 0)
        return;
    // The 9:16 canvas letterboxed into the window, sharp on HiDPI screens.
    float scale = std::min(float(w) / Reference.x, float(h) / Reference.y);
    s.viewScale = scale;
    s.viewOffset = {(float(w) - Reference.x * scale) / 2, (float(h) - Reference.y * scale) / 2};
    s.painter->SetViewport(scale, s.viewOffset);
    // The display's own figure when it gives one, else the desktop's usual
    // 96 per window point.
    float dpi = 0;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(s.window), &dpi, nullptr, nullptr) != 0 || !(dpi > 0))
        dpi = ww > 0 ? 96.0f * float(w) / float(ww) : 96.0f;
    Device::SetScreen(w, h, dpi);
    s.forceRedraw = true;
}

Vec2 ToCanvas(float outX, float outY) {
    auto& s = S();
    return {(outX - s.viewOffset.x) / s.viewScale, (outY - s.viewOffset.y) / s.viewScale};
}

// Window coordinates (points) to output pixels.
Vec2 WindowToOutput(int x, int y) {
    auto& s = S();
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    return {float(x) * float(ow) / float(std::max(ww, 1)), float(y) * float(oh) / float(std::max(wh, 1))};
}

// An object's rectangle of the last frame in window points.
SDL_Rect WindowRectOf(const Object* o) {
    auto& s = S();
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
    const float toX = float(ww) / float(std::max(ow, 1)), toY = float(wh) / float(std::max(oh, 1));
    const Rect& r = o->worldRect;
    return {int((r.x * s.viewScale + s.viewOffset.x) * toX), int((r.y * s.viewScale + s.viewOffset.y) * toY),
            int(r.w * s.viewScale * toX), int(r.h * s.viewScale * toY)};
}

void PollEvents() {
    auto& s = S();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_KEYDOWN:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_TEXTINPUT:
            case SDL_CONTROLLERBUTTONDOWN: s.lastInputAt = GameClock::RealtimeSinceStartup(); break;
            default: break;
        }
        switch (e.type) {
            case SDL_QUIT: s.quitRequested = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        App::NotifyFocus(false);
                        App::NotifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        App::NotifyPause(false);
                        App::NotifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: App::NotifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: App::NotifyFocus(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateViewport(); break;
                    case SDL_WINDOWEVENT_EXPOSED: s.forceRedraw = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vec2 o = WindowToOutput(e.button.x, e.button.y);
                    Input::PointerDown(ToCanvas(o.x, o.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vec2 o = WindowToOutput(e.button.x, e.button.y);
                    Input::PointerUp(ToCanvas(o.x, o.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.state & SDL_BUTTON_LMASK) {
                    Vec2 o = WindowToOutput(e.motion.x, e.motion.y);
                    Input::PointerMove(ToCanvas(o.x, o.y));
                }
                break;
            // Through the player's key table (platform/Controls).
            case SDL_KEYDOWN:
                Controls::KeyPressed(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0, e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT: Input::TextTyped(e.text.text); break;
            default: Gamepads::Handle(e); break;
        }
    }
    // Text entry only while a text input is being edited, an input method's
    // window just under the field.
    TextInput* editing = Input::FocusedInput();
    if ((editing != nullptr) != bool(SDL_IsTextInputActive())) {
        if (editing) {
            SDL_Rect near = WindowRectOf(editing->GetObject());
            SDL_SetTextInputRect(&near);
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

void Render() {
    auto& s = S();
    if (!s.renderer)
        return;
    Rect canvas{0, 0, Reference.x, Reference.y};
    Scene* scene = SceneManager::Active();
    if (scene)
        ComputeLayout(scene->Root(), canvas);
    ComputeLayout(SceneManager::PersistentRoot(), canvas);
    uint64_t fp = scene ? s.painter->Fingerprint(scene->Root()) : 0;
    fp ^= s.painter->Fingerprint(SceneManager::PersistentRoot()) * 31;
    s.drewLastFrame = false;
    if (!s.forceRedraw && fp == s.lastFingerprint)
        return;  // nothing changed: keep the last frame, spare the core
    s.drewLastFrame = true;
    s.lastFingerprint = fp;
    // The window keeps the last frame: only what changed is drawn, unless
    // something else (an expose, a resize) spoiled it.
    bool whole = s.forceRedraw;
    s.forceRedraw = false;
    s.painter->Clear(WindowBackground);
    if (scene)
        s.painter->DrawTree(scene->Root());
    s.painter->DrawTree(SceneManager::PersistentRoot());
    s.painter->Finish(!whole);
    SDL_RenderPresent(s.renderer);
    if (scene && s.firstFrameOf != scene) {
        // How long a scene takes to show everything it shows, pictures loaded.
        s.firstFrameOf = scene;
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.sceneSince).count();
        Log::Info("First frame of " + scene->Name() + " drawn " + std::to_string(int(ms)) + " ms after it started");
    }
}

bool OpenWindow() {
    auto& s = S();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // An input method draws what it is composing itself: the field shows
    // the text it hands over.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Wayland cannot be reached without a login session's XDG_RUNTIME_DIR,
    // and asking anyway only prints libwayland's error: try X11 alone then.
    auto unset = [](const char* name) { return !std::getenv(name) || !*std::getenv(name); };
    if (unset("XDG_RUNTIME_DIR") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, unset("DISPLAY") ? "dummy" : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing: say so
    // instead of running an invisible game.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "dummy" || driver == "offscreen" || driver == "evdev") && !std::getenv("SDL_VIDEODRIVER")) {
        Log::Error(
            "Cannot open a window: no display (is DISPLAY or WAYLAND_DISPLAY set?). "
            "Runs without a display use --headless --script FILE.");
        return false;
    }
    s.window = SDL_CreateWindow("Touchline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.options.windowWidth,
                                s.options.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 270, 480);
    // Without a GPU (no render node) a GL renderer would be a software GL
    // rasteriser: SDL's own software renderer does the same job far cheaper.
    std::error_code noDri;
    bool gpu = std::filesystem::exists("/dev/dri", noDri);
    if (!gpu && !std::getenv("SDL_RENDER_DRIVER")) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer)
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer)
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::Error(std::string("Cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    if (info.name && std::string(info.name).rfind("opengl", 0) == 0 && !std::getenv("SDL_RENDER_DRIVER")) {
        // A software OpenGL rasteriser (no GPU, e.g. a virtual display) costs
        // threads and memory for nothing over SDL's own software renderer.
        using GetString = const unsigned char* (*)(unsigned int);
        auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = glGetString ? glGetString(0x1F01 /* GL_RENDERER */) : nullptr;
        std::string gl = name ? reinterpret_cast<const char*>(name) : "";
        if (gl.find("llvmpipe") != std::string::npos || gl.find("softpipe") != std::string::npos ||
            gl.find("Software Rasterizer") != std::string::npos) {
            Log::Info("No GPU (" + gl + "): drawing with the software renderer");
            SDL_DestroyRenderer(s.renderer);
            SDL_GL_UnloadLibrary();
            // The window's own surface, without a GL renderer behind it.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
            if (!s.renderer) {
                Log::Error(std::string("Cannot draw in the window: ") + SDL_GetError());
                return false;
            }
            SDL_GetRendererInfo(s.renderer, &info);
        }
    }
    s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        s.refreshRate = mode.refresh_rate;
    s.painter = std::make_unique<Painter>(s.renderer);
    UpdateViewport();
    Log::Info(std::string("Window open, renderer ") + (info.name ? info.name : "?") + (s.vsync ? " with vsync" : ""));
    return true;
}

void CloseWindow() {
    auto& s = S();
    s.painter.reset();
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    if (s.window)
        SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
}

// The free pages a scene left behind go back to the system, so that the
// resident memory is what the game holds, not what it once held.
void GiveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The application's notifications reach the components of shown objects only,
// as their frame steps do.
void ForEachActive(const std::function<void(Component&)>& fn) {
    SceneManager::ForEachLiveComponent([&](Component& c) {
        if (c.GetObject() && c.GetObject()->ActiveInHierarchy())
            fn(c);
    });
}

}  // namespace

std::string App::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/touchline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/touchline";
    return "touchline-data";
}

bool App::Headless() { return S().options.headless; }
const std::string& App::DataDir() { return S().dataDir; }
Vec2 App::CanvasSize() { return Reference; }

std::string App::DrawCacheSummary() {
    if (!S().painter)
        return {};
    auto use = S().painter->Caches();
    auto mb = [](size_t bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1 << 20));
        return std::string(text);
    };
    return "pictures " + mb(use.pictureBytes) + " in " + std::to_string(use.pictures) + ", texts " + mb(use.textBytes) +
           " in " + std::to_string(use.texts) + ", resampled " + mb(use.resampledBytes) + " in " +
           std::to_string(use.resampled);
}

void App::NotifyPause(bool paused) {
    GameClock::SetPaused(paused);
    ForEachActive([&](Component& c) { c.Pause(paused); });
    Audio::Suspend(paused);
    if (paused) {
        // Nothing goes on talking over another application.
        Narration::Stop();
        Prefs::SaveOrWarn();
    }
}

void App::NotifyFocus(bool focused) {
    ForEachActive([&](Component& c) { c.Focus(focused); });
}

void App::NotifyQuit() {
    auto& s = S();
    if (s.quitNotified)
        return;
    s.quitNotified = true;
    ForEachActive([](Component& c) { c.Quit(); });
    RunStepEnd();
    Narration::Stop();
    Prefs::SaveOrWarn();
}

void App::RequestQuit() { S().quitRequested = true; }

void App::StepFrame(double dt) {
    GameClock::BeginFrame(dt);
    // A scripted run's virtual time would outrun the network: a request
    // answers on the frame after it was asked, however long it really took.
    if (!S().options.script.empty())
        Backend::AwaitRequestsInFlight();
    MainThreadQueue::RunAll();
    SceneManager::StartNewComponents();
    SceneManager::FrameAll();
    Scheduler::RunDue();
    SceneManager::RemoveDestroyed();
    bool loading = SceneManager::LoadPending();
    if (loading)
        S().sceneSince = std::chrono::steady_clock::now();
    SceneManager::ApplyPendingLoad();
    if (loading) {
        S().firstFrameOf = nullptr;
        GiveBackFreedMemory();
    }
    // Hit-testing needs the layout even when nothing is drawn; it is worked
    // out when a hit test asks, not at every frame.
    if (!S().renderer)
        Input::LayoutStale(Reference);
    Input::Frame();
    RunStepEnd();
    // After the scene change: a screen opened by it is announced with what
    // its first frame handed over.
    Narration::EndFrame();
}

void App::AtStepEnd(std::function<void()> call) { StepEndCalls().push_back(std::move(call)); }

bool App::Screenshot(const std::string& file) {
    Scene* scene = SceneManager::Active();
    if (!scene)
        return false;
    // In a window, what the window shows: the canvas letterboxed into it.
    Vec2 output{0, 0};
    if (S().renderer) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(S().renderer, &w, &h);
        output = {float(w), float(h)};
    }
    return RenderTreeToPng(scene->Root(), SceneManager::PersistentRoot(), Reference, file, output);
}

int App::Run(const AppOptions& options) {
    auto& s = S();
#if defined(__GLIBC__)
    // Pictures, texts and the renderer's scratch surfaces of a quarter of a
    // megabyte or more get pages of their own, given back whole when freed.
    // glibc would otherwise raise this bound to the largest block freed and
    // serve such blocks from the heap, where the holes freed pictures leave
    // stay resident.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    s.options = options;
    s.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(s.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "touchline: cannot use data dir %s: %s\n", s.dataDir.c_str(), ec.message().c_str());
        return 2;
    }
    Log::OpenFile(s.dataDir + "/touchline.log");
    Log::Info(std::string("Touchline ") + TOUCHLINE_VERSION + " starting, data in " + s.dataDir);

    Resources::SetDirectories(Resources::DefaultDirectories());
    std::string resourceList;
    for (const auto& dir : Resources::Directories())
        resourceList += (resourceList.empty() ? "" : ":") + dir;
    Log::Info("Resources from " + resourceList);
    if (options.headless || !options.script.empty() || options.clockUnix)
        WallClock::UseVirtual(options.clockUnix.value_or(WallClock::NowUnixSeconds()));
    Log::Info("Wall clock from " + DateTime::Now().ToLocalIso() + (options.clockUnix ? "" : " (the machine's)"));
    if (options.seed)
        Random::Seed(*options.seed);
    else
        Random::SeedFromEntropy();
    if (!options.language.empty())
        Device::SetLanguage(options.language);

    if (auto opened = Prefs::Open(s.dataDir + "/prefs.db"); !opened.HasValue())
        Log::Error("Preferences: " + opened.Error().message);

    if (!options.headless && !OpenWindow()) {
        CloseWindow();
        return 2;
    }
    if (!options.headless)
        Gamepads::Open();
    if (IMG_Init(IMG_INIT_PNG) == 0)
        Log::Warning(std::string("Pictures: ") + IMG_GetError());
    Audio::Open(!options.headless && !options.mute);

    std::unique_ptr<TestDriver> driver;
    if (!options.script.empty()) {
        driver = std::make_unique<TestDriver>();
        if (!driver->Load(options, s.dataDir)) {
            Prefs::Close();
            return 1;
        }
    }

    if (onStartup)
        onStartup(options);
    SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
    SceneManager::Load(options.firstScene);
    s.sceneSince = std::chrono::steady_clock::now();
    SceneManager::ApplyPendingLoad();

    int exitCode = 0;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    const double fixedStep = 1.0 / 60.0;
    int framesToRun = 0;
    while (!s.quitRequested) {
        if (driver) {
            if (framesToRun == 0) {
                auto step = driver->Continue(framesToRun);
                if (step == TestDriver::Step::Finished) {
                    exitCode = driver->ExitCode();
                    break;
                }
            }
            if (framesToRun > 0)
                --framesToRun;
        }
        if (s.window)
            PollEvents();
        double dt = fixedStep;
        if (!driver && !options.headless) {
            auto now = clock::now();
            dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        // Decorative loops rest after a while without input (real-time window only).
        Animation::restingWhileIdle =
            s.window && !driver && GameClock::RealtimeSinceStartup() - s.lastInputAt > IdleSeconds;
        StepFrame(dt);
        if (s.window) {
            auto frameStart = clock::now();
            Render();
            // Pace to the frame-rate target and the display's refresh rate.
            int target = std::max(
                1, std::min(GameClock::TargetFrameRate() > 0 ? GameClock::TargetFrameRate() : 60, s.refreshRate));
            // A resting screen needs no more than 30 steps a second: its
            // countdowns still tick on time, and an input wakes the loop at once.
            if (Animation::restingWhileIdle && !s.drewLastFrame)
                target = std::min(target, 30);
            auto budget = std::chrono::duration<double>(1.0 / target);
            auto spent = clock::now() - frameStart;
            if (!driver && spent < budget) {
                int ms = int(std::chrono::duration<double, std::milli>(budget - spent).count());
                if (ms > 0)
                    SDL_WaitEventTimeout(nullptr, ms);
            }
        }
    }
    NotifyQuit();
    if (driver)
        driver->PrintTallies();
    if (onShutdown)
        onShutdown();
    SceneManager::Shutdown();
    Scheduler::Clear();
    Audio::Close();
    Prefs::Close();
    Gamepads::Close();
    CloseWindow();
    IMG_Quit();
    if (TTF_WasInit())
        TTF_Quit();
    SDL_Quit();
    Log::Info("Touchline stopped");
    Log::CloseFile();
    return exitCode;
}

}  // namespace tl
