#pragma once
#include <string>
#include <string_view>

namespace tl {

// Another script's letters as Latin ones, through ICU's transliteration:
// what a player means who spells a Latin name out in Cyrillic ("Модрич" as
// "Modric", "Мюллер" as "Muller"). Each letter becomes its nearest plain
// Latin one (Latin letters lose their marks), the soft and hard signs go;
// digits, blanks and the rest pass unchanged. The transliterator is made once, at the first call, and
// used on the main thread alone.
struct Transliterate {
    // Nothing for a text that is not UTF-8 or that ICU cannot take.
    static std::string ToLatin(std::string_view utf8);
    // True when the text holds a letter of the Cyrillic block.
    static bool HasCyrillic(std::string_view utf8);
};

}  // namespace tl
