#include "platform/Clipboard.h"

#include <SDL.h>

namespace tl {
namespace {

std::unique_ptr<IClipboard>& Current() {
    static std::unique_ptr<IClipboard> clipboard = std::make_unique<MemoryClipboard>();
    return clipboard;
}

// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that
// starts none.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

bool Clipboard::IsAcceptable(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = SequenceLength(lead);
        if (lead == 0 || length == 0 || i + length > utf8.size())
            return false;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 halves and what lies past U+10FFFF.
        static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < Least[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

void Clipboard::Set(std::unique_ptr<IClipboard> clipboard) {
    Current() = clipboard ? std::move(clipboard) : std::make_unique<MemoryClipboard>();
}

IClipboard& Clipboard::Get() { return *Current(); }

Expected<void> DesktopClipboard::SetText(std::string_view utf8) {
    if (!Clipboard::IsAcceptable(utf8))
        return Error{"the clipboard takes UTF-8 text without NUL bytes"};
    // SDL's clipboard belongs to its video, which a headless run never starts.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return Error{"cannot set the clipboard: the game has no window"};
    const std::string text(utf8);
    if (SDL_SetClipboardText(text.c_str()) != 0)
        return Error{std::string("cannot set the clipboard: ") + SDL_GetError()};
    return {};
}

std::string DesktopClipboard::GetText() {
    // SDL hands back an empty text, never a null one, when it holds none;
    // the copy is ours to free.
    char* held = SDL_GetClipboardText();
    std::string text = held ? held : "";
    SDL_free(held);
    return text;
}

Expected<void> MemoryClipboard::SetText(std::string_view utf8) {
    if (!Clipboard::IsAcceptable(utf8))
        return Error{"the clipboard takes UTF-8 text without NUL bytes"};
    _text = utf8;
    return {};
}

}  // namespace tl
