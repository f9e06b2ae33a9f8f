#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// The game's texts in its seven languages, from one sheet with the columns
// Key,English,German,Russian,French,Spanish,Portuguese,Italian. Main thread only.
class Localization {
public:
    // Replaces every text with those of the sheet, as the game's CSV
    // reader gives its rows (the header row first). The language stays.
    static void Load(const std::vector<std::vector<std::string>>& rows);
    // Adds the texts of a further sheet, read as Load reads the game's (a
    // "Key" column, then language columns, which may be fewer than the
    // game's), to those loaded: a key it has replaces the same key's texts, a
    // language it lacks reads English. Call it after Load, which empties all.
    static void AddSheet(const std::vector<std::vector<std::string>>& rows);
    // False (and a warning) for a language the game does not know.
    static bool SetLanguage(std::string_view name);
    static const std::string& Current();
    // The text of a key in the current language; an empty or missing text
    // falls back to English, a missing key reads as the key itself.
    static std::string Get(std::string_view key);
    // The text of a key that counts something, in the form the current
    // language takes for `count`, with {n} replaced by it. The forms are
    // written one after the other, split by '|': one|other in most of the
    // game's languages (French takes 0 as one), one|few|many in Russian (1,
    // 21 монета; 2, 24 монеты; 5, 11, 25 монет). A text with fewer forms
    // uses its last.
    static std::string Count(std::string_view key, int count);
    static bool HasKey(std::string_view key);
    // Grows at every load and every change of language: labels compare it
    // with the value they last saw.
    static int Version();
    // The language columns of the loaded sheet, in its order.
    static const std::vector<std::string>& Languages();

    // The language of a start: the saved choice when it is one of the game's
    // languages, else the device's when the game has it, else English.
    static std::string ChooseStartLanguage(std::string_view savedLanguage, std::string_view deviceLanguage);
    static bool IsGameLanguage(std::string_view name);
};

}  // namespace tl
