#include "platform/Transliterate.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/Log.h"

namespace tl {
namespace {

// Cyrillic to Latin letter by letter (ISO 9: "ч" as "č"), without the signs'
// primes, then Latin without marks ("č" as "c"), as names are typed.
constexpr const char* Rules = "Cyrillic-Latin; [\\u02B9\\u02BA] Remove; Latin-ASCII";

// Made once; nullptr when ICU has no such transliterator (logged once).
icu::Transliterator* Shared() {
    static const std::unique_ptr<icu::Transliterator> shared = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(Rules), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !made) {
            Log::Warning(std::string("Transliterate: ICU has no ") + Rules + " (" + u_errorName(status) + ")");
            made.reset();
        }
        return made;
    }();
    return shared.get();
}

}  // namespace

std::string Transliterate::ToLatin(std::string_view utf8) {
    icu::Transliterator* latin = Shared();
    if (!latin)
        return {};
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    // fromUTF8 turns a broken sequence into U+FFFD: such text is refused.
    if (text.indexOf(char16_t(0xFFFD)) >= 0)
        return {};
    latin->transliterate(text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool Transliterate::HasCyrillic(std::string_view utf8) {
    // U+0400 to U+04FF are the two-byte sequences led by 0xD0 to 0xD3.
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80)
            return true;
    }
    return false;
}

}  // namespace tl
