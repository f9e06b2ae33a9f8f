#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// Where the speech service stands. It starts when narration is first turned
// on; a missing library or service is a state the settings show, never a failure.
enum class SpeechState {
    Off,        // not started
    Starting,   // loading the client library and connecting
    Ready,      // speaks
    NoLibrary,  // speech-dispatcher's client library is not installed
    NoService,  // the library is there, but no speech service answers
};

// Whether a text cuts what is being said (and drops what waits), or follows it.
enum class SpeechQueue { Interrupt, After };

// The speech service: texts read aloud in the player's voice and speed.
class ISpeech {
public:
    virtual ~ISpeech() = default;
    // Starts the service if it does not speak yet (again after a failure);
    // never blocks the caller.
    virtual void Start() = 0;
    virtual SpeechState State() const = 0;
    // Says `text` in `language` (a two-letter code, "en"); nothing while the
    // service is not ready.
    virtual void Speak(std::string_view text, std::string_view language, SpeechQueue queue) = 0;
    // Silence at once, and nothing left waiting.
    virtual void Stop() = 0;
};

// A small speech service that speaks nowhere: it keeps what is being said
// and what waits, as speech-dispatcher would, and records every text it
// would have said, for tests and headless runs.
class RecordingSpeech : public ISpeech {
public:
    struct Utterance {
        std::string text;
        std::string language;
        SpeechQueue queue = SpeechQueue::Interrupt;
    };
    // What Start leads to: Ready, or the state of a machine without the service.
    explicit RecordingSpeech(SpeechState startsAs = SpeechState::Ready) : _startsAs(startsAs) {}
    void Start() override;
    SpeechState State() const override { return _state; }
    void Speak(std::string_view text, std::string_view language, SpeechQueue queue) override;
    void Stop() override;
    // The text being said ends; the next waiting one starts.
    void Finish();

    std::vector<Utterance> said;  // every text accepted, in order
    std::string speaking;         // empty in silence
    std::vector<std::string> waiting;
    int stops = 0;
    int starts = 0;

private:
    SpeechState _startsAs;
    SpeechState _state = SpeechState::Off;
};

// speech-dispatcher, through its client library (libspeechd), loaded when
// the service first starts: the game runs without it. Its calls go to a
// thread of its own, as connecting may start the service and take a while.
class DesktopSpeech : public ISpeech {
public:
    struct Options {
        std::string library = "libspeechd.so.2";
        // A speech-dispatcher listening on this socket; empty: the desktop's
        // own service (SPEECHD_ADDRESS or the user's socket), started when it
        // does not run yet.
        std::string socket;
    };
    DesktopSpeech();
    explicit DesktopSpeech(Options options);
    ~DesktopSpeech() override;
    DesktopSpeech(const DesktopSpeech&) = delete;
    DesktopSpeech& operator=(const DesktopSpeech&) = delete;
    void Start() override;
    SpeechState State() const override;
    void Speak(std::string_view text, std::string_view language, SpeechQueue queue) override;
    void Stop() override;
    // Waits until the thread has done everything asked so far (tests).
    void Flush();

private:
    struct Worker;
    std::unique_ptr<Worker> _worker;
};

// The game's speech service. Until one is set, a RecordingSpeech.
class Speech {
public:
    static void Set(std::unique_ptr<ISpeech> service);
    static ISpeech& Get();
};

}  // namespace tl
