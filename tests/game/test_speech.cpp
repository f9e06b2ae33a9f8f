// The speech service: the recording one's queue, the desktop one without its
// library or without a service, and the desktop one against a real
// speech-dispatcher of the test's own (its dummy output module speaks
// nowhere), started on a socket in a folder of its own and stopped again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Speech.h"

extern char** environ;

namespace fs = std::filesystem;

namespace tl {
namespace {

TEST(RecordingSpeech, AnInterruptCutsWhatIsSaidAndDropsWhatWaits) {
    RecordingSpeech speech;
    speech.Speak("before the start", "en", SpeechQueue::Interrupt);
    EXPECT_TRUE(speech.said.empty()) << "nothing is said before the service starts";
    speech.Start();
    ASSERT_EQ(speech.State(), SpeechState::Ready);
    speech.Speak("Question", "en", SpeechQueue::Interrupt);
    speech.Speak("1: Porto", "en", SpeechQueue::After);
    speech.Speak("2: Ajax", "en", SpeechQueue::After);
    EXPECT_EQ(speech.speaking, "Question");
    EXPECT_EQ(speech.waiting, (std::vector<std::string>{"1: Porto", "2: Ajax"}));
    speech.Finish();
    EXPECT_EQ(speech.speaking, "1: Porto");
    speech.Speak("Settings", "de", SpeechQueue::Interrupt);
    EXPECT_EQ(speech.speaking, "Settings");
    EXPECT_TRUE(speech.waiting.empty());
    speech.Stop();
    EXPECT_EQ(speech.speaking, "");
    ASSERT_EQ(speech.said.size(), 4u);
    EXPECT_EQ(speech.said[3].language, "de");
}

TEST(RecordingSpeech, AMachineWithoutTheServiceSaysNothing) {
    for (SpeechState missing : {SpeechState::NoLibrary, SpeechState::NoService}) {
        RecordingSpeech speech(missing);
        speech.Start();
        EXPECT_EQ(speech.State(), missing);
        speech.Speak("Question", "en", SpeechQueue::Interrupt);
        EXPECT_TRUE(speech.said.empty());
    }
}

// A folder of the test's own, removed with everything in it.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "touchline-speech-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DesktopSpeech, WithoutItsLibraryOrAServiceItSaysWhichIsMissing) {
    TempFolder folder;
    struct Case {
        const char* name;
        DesktopSpeech::Options options;
        SpeechState state;
    };
    const Case cases[] = {
        {"no library",
         {.library = "libtouchline-no-such-speech.so.2", .socket = (folder.path / "sock").string()},
         SpeechState::NoLibrary},
        {"no service", {.socket = (folder.path / "nobody-listens").string()}, SpeechState::NoService},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopSpeech speech(c.options);
        EXPECT_EQ(speech.State(), SpeechState::Off);
        speech.Start();
        speech.Flush();
        EXPECT_EQ(speech.State(), c.state);
        // Nothing fails: the texts go nowhere.
        speech.Speak("Question", "en", SpeechQueue::Interrupt);
        speech.Stop();
        speech.Flush();
        EXPECT_EQ(speech.State(), c.state);
    }
}

// A private speech-dispatcher: its configuration, socket, logs and home in
// one folder, with the dummy output module; stopped and removed at the end.
class PrivateSpeechDispatcher {
public:
    PrivateSpeechDispatcher() {
        fs::create_directories(_folder.path / "conf");
        fs::create_directories(_folder.path / "log");
        // The dummy output module speaks nowhere, and libao's silent driver
        // plays what it hands over: no voice and no sound card needed. Level 5
        // logs every command the service gets and what reaches the module.
        const std::string dir = _folder.path.string();
        std::ofstream(_folder.path / "conf" / "speechd.conf") << "LogLevel 5\n"
                                                              << "LogDir \"" + dir + "/log\"\n"
                                                              << "AudioOutputMethod \"libao\"\n"
                                                              << "AddModule \"dummy\" \"sd_dummy\" \"\"\n"
                                                              << "DefaultModule dummy\n";
        std::ofstream(_folder.path / ".libao") << "default_driver=null\n";
        std::vector<std::string> args = {"speech-dispatcher",
                                         "--run-single",
                                         "--timeout",
                                         "0",
                                         "-c",
                                         "unix_socket",
                                         "-S",
                                         Socket(),
                                         "-C",
                                         dir + "/conf",
                                         "-L",
                                         dir + "/log",
                                         "-P",
                                         dir + "/speechd.pid"};
        // Its home and runtime folders are the test's too, so it leaves
        // nothing in the user's.
        std::vector<std::string> env = {"HOME=" + dir,
                                        "XDG_RUNTIME_DIR=" + dir,
                                        "XDG_CONFIG_HOME=" + dir + "/config",
                                        "XDG_CACHE_HOME=" + dir + "/cache",
                                        "XDG_DATA_HOME=" + dir + "/data",
                                        std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "")};
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = dir + "/log/stdout";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&_pid, "speech-dispatcher", &actions, nullptr, argv.data(), envp.data()) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PrivateSpeechDispatcher() {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    bool Started() const { return _pid > 0; }
    std::string Socket() const { return (_folder.path / "sock").string(); }
    // Waits (a few seconds at most) until it listens.
    bool Listening() const {
        for (int i = 0; i < 200; ++i) {
            if (fs::exists(Socket()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    std::string Log() const { return ReadFile(_folder.path / "log" / "speech-dispatcher.log"); }
    // Waits (a few seconds at most) until its log holds `text`.
    bool Logged(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (Log().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    // The texts handed to the output module, in order, without the marks
    // the service puts between sentences.
    std::vector<std::string> Spoken() const {
        static const std::string Sent = "Command sent to output module: |<speak>";
        std::vector<std::string> texts;
        std::istringstream log(Log());
        for (std::string line; std::getline(log, line);) {
            size_t at = line.find(Sent);
            if (at == std::string::npos)
                continue;
            std::string text;
            bool inTag = true;  // from the <speak> on
            for (char c : line.substr(at + Sent.size() - 1)) {
                if (c == '|')
                    break;
                if (c == '<')
                    inTag = true;
                else if (c == '>')
                    inTag = false;
                else if (!inTag)
                    text += c;
            }
            texts.push_back(text);
        }
        return texts;
    }
    // Waits (a few seconds at most) until `text` has reached the output module.
    bool Spoke(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            auto spoken = Spoken();
            if (std::find(spoken.begin(), spoken.end(), text) != spoken.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    const fs::path& Folder() const { return _folder.path; }

private:
    TempFolder _folder;
    pid_t _pid = -1;
};

TEST(DesktopSpeech, SpeaksThroughARealSpeechDispatcher) {
    fs::path folder;
    {
        PrivateSpeechDispatcher service;
        folder = service.Folder();
        ASSERT_TRUE(service.Started());
        ASSERT_TRUE(service.Listening()) << ReadFile(folder / "log" / "stdout");
        DesktopSpeech speech({.socket = service.Socket()});
        speech.Start();
        speech.Flush();
        ASSERT_EQ(speech.State(), SpeechState::Ready) << service.Log();

        // A text reaches the output module, in the language asked for.
        speech.Speak("Which club plays at Anfield?", "en", SpeechQueue::Interrupt);
        speech.Flush();
        EXPECT_TRUE(service.Logged("SET SELF LANGUAGE en")) << service.Log();
        EXPECT_TRUE(service.Spoke("Which club plays at Anfield?")) << service.Log();

        // The next one cuts it: the client cancels before it speaks again,
        // now in German.
        const size_t cancelsBefore = Count(service.Log(), "CANCEL SELF");
        speech.Speak("Richtig! Liverpool", "de", SpeechQueue::Interrupt);
        speech.Flush();
        EXPECT_TRUE(service.Logged("SET SELF LANGUAGE de")) << service.Log();
        EXPECT_TRUE(service.Spoke("Richtig! Liverpool")) << service.Log();
        EXPECT_GT(Count(service.Log(), "CANCEL SELF"), cancelsBefore);

        // What follows is queued without a cancel.
        const size_t cancels = Count(service.Log(), "CANCEL SELF");
        speech.Speak("Die richtige Antwort: Liverpool", "de", SpeechQueue::After);
        speech.Flush();
        EXPECT_TRUE(service.Spoke("Die richtige Antwort: Liverpool")) << service.Log();
        EXPECT_EQ(Count(service.Log(), "CANCEL SELF"), cancels);

        // Stop silences it.
        speech.Stop();
        speech.Flush();
        EXPECT_GT(Count(service.Log(), "CANCEL SELF"), cancels);
        EXPECT_EQ(speech.State(), SpeechState::Ready);
    }
    EXPECT_FALSE(fs::exists(folder)) << "the service's folder is left behind";
}

}  // namespace
}  // namespace tl
