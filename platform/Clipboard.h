#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "base/Expected.h"

namespace tl {

// The system clipboard's text.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces what the clipboard holds. Text is UTF-8 without NUL bytes.
    virtual Expected<void> SetText(std::string_view utf8) = 0;
    // What it holds now; empty when it holds no text.
    virtual std::string GetText() = 0;
};

// The desktop's clipboard, through SDL (it needs the window's video).
class DesktopClipboard : public IClipboard {
public:
    Expected<void> SetText(std::string_view utf8) override;
    std::string GetText() override;
};

// A clipboard of the game's own, for tests and headless runs: it takes and
// refuses what the desktop's takes and refuses.
class MemoryClipboard : public IClipboard {
public:
    Expected<void> SetText(std::string_view utf8) override;
    std::string GetText() override { return _text; }

private:
    std::string _text;
};

class Clipboard {
public:
    // Text the desktop's clipboard refuses: not UTF-8, or holding a NUL,
    // which would cut it short.
    static bool IsAcceptable(std::string_view utf8);
    // Until one is set, a MemoryClipboard.
    static void Set(std::unique_ptr<IClipboard> clipboard);
    static IClipboard& Get();
};

}  // namespace tl
