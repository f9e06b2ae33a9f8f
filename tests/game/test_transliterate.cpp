// Names spelled out in Cyrillic as Latin letters, through ICU: each letter
// its nearest plain Latin one, the signs gone, the rest passed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Transliterate.h"

namespace tl {
namespace {

TEST(Transliterate, CyrillicLettersBecomePlainLatinOnes) {
    struct Case {
        std::string typed, latin;
        bool cyrillic;
    };
    const std::vector<Case> cases = {
        {"Модрич", "Modric", true},
        {"Мюллер", "Muller", true},
        {"Гюндоган", "Gundogan", true},
        {"Ильяс", "Ilas", true},              // the soft sign goes
        {"Подъём", "Podem", true},            // the hard sign too, ё as e
        {"Жоржиньо 10", "Zorzino 10", true},  // digits and blanks pass
        {"Лука Modrić", "Luka Modric", true},
        {"Kane", "Kane", false},
        {"Gündoğan", "Gundogan", false},
        {"", "", false},
        {"\xD0", "", false},       // a sequence cut short is refused
        {"Мод\xFFрич", "", true},  // a byte that starts nothing too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Transliterate::ToLatin(c.typed), c.latin);
        EXPECT_EQ(Transliterate::HasCyrillic(c.typed), c.cyrillic);
    }
}

}  // namespace
}  // namespace tl
