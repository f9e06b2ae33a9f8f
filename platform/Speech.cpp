#include "platform/Speech.h"

// Only for the client library's types and signatures: the library itself is
// loaded at run time (the game's package only recommends it).
#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/Log.h"

namespace tl {
namespace {

std::unique_ptr<ISpeech>& Service() {
    static std::unique_ptr<ISpeech> service = std::make_unique<RecordingSpeech>();
    return service;
}

}  // namespace

void Speech::Set(std::unique_ptr<ISpeech> service) {
    Service() = service ? std::move(service) : std::make_unique<RecordingSpeech>();
}

ISpeech& Speech::Get() { return *Service(); }

// ---- The recording service ----

void RecordingSpeech::Start() {
    ++starts;
    if (_state != SpeechState::Ready)
        _state = _startsAs;
}

void RecordingSpeech::Speak(std::string_view text, std::string_view language, SpeechQueue queue) {
    if (_state != SpeechState::Ready || text.empty())
        return;
    said.push_back({std::string(text), std::string(language), queue});
    if (queue == SpeechQueue::Interrupt) {
        waiting.clear();
        speaking = text;
    } else if (speaking.empty()) {
        speaking = text;
    } else {
        waiting.emplace_back(text);
    }
}

void RecordingSpeech::Stop() {
    ++stops;
    speaking.clear();
    waiting.clear();
}

void RecordingSpeech::Finish() {
    speaking.clear();
    if (!waiting.empty()) {
        speaking = waiting.front();
        waiting.erase(waiting.begin());
    }
}

// ---- speech-dispatcher ----

namespace {

// The client library's few functions, looked up by name.
struct LibSpeechd {
    void* handle = nullptr;
    decltype(&spd_open2) open = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_set_language) setLanguage = nullptr;

    bool Load(const std::string& name) {
        if (handle)
            return true;
        handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            Log::Info("Speech: no speech-dispatcher client library (" + std::string(why ? why : name) + ")");
            return false;
        }
        open = reinterpret_cast<decltype(open)>(::dlsym(handle, "spd_open2"));
        close = reinterpret_cast<decltype(close)>(::dlsym(handle, "spd_close"));
        say = reinterpret_cast<decltype(say)>(::dlsym(handle, "spd_say"));
        cancel = reinterpret_cast<decltype(cancel)>(::dlsym(handle, "spd_cancel"));
        setLanguage = reinterpret_cast<decltype(setLanguage)>(::dlsym(handle, "spd_set_language"));
        if (!open || !close || !say || !cancel || !setLanguage) {
            Log::Warning("Speech: " + name + " lacks the functions the game uses");
            ::dlclose(handle);
            handle = nullptr;
            return false;
        }
        return true;
    }
    ~LibSpeechd() {
        if (handle)
            ::dlclose(handle);
    }
};

}  // namespace

struct DesktopSpeech::Worker {
    struct Command {
        enum class Kind { Start, Speak, Stop } kind;
        std::string text;
        std::string language;
        SpeechQueue queue = SpeechQueue::Interrupt;
    };

    Options options;
    std::atomic<SpeechState> state{SpeechState::Off};
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Command> commands;
    bool busy = false;
    bool quitting = false;
    std::thread thread;

    // The thread's own.
    LibSpeechd lib;
    SPDConnection* connection = nullptr;
    std::string language;

    explicit Worker(Options o) : options(std::move(o)) {
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            quitting = true;
            commands.clear();
        }
        wake.notify_all();
        thread.join();
        Disconnect();
    }

    void Post(Command c) {
        {
            std::lock_guard lock(mutex);
            // Text that waits to be said is dropped by what cuts it: the
            // player hears the newest, never a backlog.
            if (c.kind == Command::Kind::Stop || (c.kind == Command::Kind::Speak && c.queue == SpeechQueue::Interrupt))
                std::erase_if(commands, [](const Command& w) { return w.kind == Command::Kind::Speak; });
            commands.push_back(std::move(c));
        }
        wake.notify_one();
    }

    void Flush() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return commands.empty() && !busy; });
    }

    void Run() {
        for (;;) {
            Command c;
            {
                std::unique_lock lock(mutex);
                busy = false;
                idle.notify_all();
                wake.wait(lock, [this] { return quitting || !commands.empty(); });
                if (quitting)
                    return;
                c = std::move(commands.front());
                commands.pop_front();
                busy = true;
            }
            switch (c.kind) {
                case Command::Kind::Start: Connect(); break;
                case Command::Kind::Speak: Say(c); break;
                case Command::Kind::Stop:
                    if (connection)
                        lib.cancel(connection);
                    break;
            }
        }
    }

    void Connect() {
        if (connection)
            return;
        state = SpeechState::Starting;
        if (!lib.Load(options.library)) {
            state = SpeechState::NoLibrary;
            return;
        }
        SPDConnectionAddress address{};
        std::string socket = options.socket;
        address.method = SPD_METHOD_UNIX_SOCKET;
        address.unix_socket_name = socket.data();
        char* error = nullptr;
        // The desktop's own service is started when it does not run yet, as
        // every speech-dispatcher client does; a given socket is used as it is.
        {
#if defined(__SANITIZE_ADDRESS__)
            // A failed connection drops the library's own autospawn message
            // ("Autospawn disabled"), which the game cannot free; the leak
            // check leaves what the library allocates here to the library.
            __lsan::ScopedDisabler libraryAllocations;
#endif
            connection = lib.open("touchline", "main", nullptr, SPD_MODE_SINGLE, socket.empty() ? nullptr : &address,
                                  socket.empty() ? 1 : 0, &error);
        }
        if (!connection) {
            Log::Info(std::string("Speech: no speech service (") + (error ? error : "no answer") + ")");
            std::free(error);
            state = SpeechState::NoService;
            return;
        }
        std::free(error);
        language.clear();
        state = SpeechState::Ready;
        Log::Info("Speech: speech-dispatcher ready");
    }

    void Disconnect() {
        if (!connection)
            return;
        lib.cancel(connection);
        lib.close(connection);
        connection = nullptr;
    }

    bool SayOnce(const Command& c) {
        if (c.language != language) {
            if (lib.setLanguage(connection, c.language.c_str()) != 0)
                return false;
            language = c.language;
        }
        if (c.queue == SpeechQueue::Interrupt && lib.cancel(connection) != 0)
            return false;
        return lib.say(connection, SPD_TEXT, c.text.c_str()) >= 0;
    }

    void Say(const Command& c) {
        if (!connection)
            return;
        if (SayOnce(c))
            return;
        // The service went away (restarted, or stopped): one new connection.
        Disconnect();
        Connect();
        if (connection && SayOnce(c))
            return;
        Disconnect();
        state = SpeechState::NoService;
    }
};

DesktopSpeech::DesktopSpeech() : DesktopSpeech(Options{}) {}

DesktopSpeech::DesktopSpeech(Options options) : _worker(std::make_unique<Worker>(std::move(options))) {}

DesktopSpeech::~DesktopSpeech() = default;

void DesktopSpeech::Start() {
    SpeechState s = _worker->state;
    if (s == SpeechState::Ready || s == SpeechState::Starting)
        return;
    _worker->state = SpeechState::Starting;
    _worker->Post({Worker::Command::Kind::Start, {}, {}});
}

SpeechState DesktopSpeech::State() const { return _worker->state; }

void DesktopSpeech::Speak(std::string_view text, std::string_view language, SpeechQueue queue) {
    if (text.empty() || _worker->state != SpeechState::Ready)
        return;
    _worker->Post({Worker::Command::Kind::Speak, std::string(text), std::string(language), queue});
}

void DesktopSpeech::Stop() { _worker->Post({Worker::Command::Kind::Stop, {}, {}}); }

void DesktopSpeech::Flush() { _worker->Flush(); }

}  // namespace tl
