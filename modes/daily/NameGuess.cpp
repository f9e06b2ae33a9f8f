#include "modes/daily/NameGuess.h"

#include <set>

#include "data/LocalNames.h"
#include "data/QuestionTables.h"
#include "platform/Transliterate.h"

namespace tl {
namespace {

// A typed entry without the blanks around it, folded.
std::string Needle(std::string_view typed) {
    const size_t first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = typed.find_last_not_of(" \t\r\n");
    return FoldWithoutAccents(typed.substr(first, last - first + 1));
}

// A typed entry in Cyrillic as Latin letters, folded: a player who spells a
// name out in his own script ("Гюндоган") finds the player the names sheet
// has no such name for. Empty for an entry without Cyrillic.
std::string LatinNeedle(std::string_view typed) {
    if (!Transliterate::HasCyrillic(typed))
        return {};
    return Needle(Transliterate::ToLatin(typed));
}

// The folded names a player goes by: English, then each sheet language's.
std::vector<std::string> FoldedNames(const std::string& english) {
    std::vector<std::string> names = {FoldWithoutAccents(english)};
    for (const std::string& language : LocalNames::Languages())
        if (std::optional<std::string> local = LocalNames::In(language, english))
            names.push_back(FoldWithoutAccents(*local));
    return names;
}

// How `needle` sits in `name`: 2 at the start of a word, 1 inside one, 0 not.
int Fit(const std::string& name, const std::string& needle) {
    int best = 0;
    for (size_t at = name.find(needle); at != std::string::npos; at = name.find(needle, at + 1)) {
        if (at == 0 || name[at - 1] == ' ' || name[at - 1] == '-')
            return 2;
        best = 1;
    }
    return best;
}

}  // namespace

std::vector<std::string> NameGuess::Candidates() {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> seen;
    for (const ComboTable::Row& row : ComboTable::GetRowList())
        if (!row.name.empty() && seen.insert(row.name).second)
            names.push_back(row.name);
    for (const PlayersTable::Row& row : PlayersTable::GetRowList())
        if (!row.name.empty() && seen.insert(row.name).second)
            names.push_back(row.name);
    return names;
}

std::vector<std::string> NameGuess::Suggest(std::string_view typed, size_t limit) {
    const std::string needle = Needle(typed);
    if (needle.empty())
        return {};
    const std::string latin = LatinNeedle(typed);
    // The names as written come first (the sheet's Russian ones for an entry
    // in Cyrillic), then what only its transliteration finds; in each, a
    // word's start before the inside of a word.
    std::vector<std::string> groups[4];
    for (const std::string& english : Candidates()) {
        int fit = 0;
        for (const std::string& name : FoldedNames(english))
            fit = std::max(fit, Fit(name, needle));
        if (fit > 0) {
            groups[2 - fit].push_back(english);
        } else if (!latin.empty()) {
            if (const int transliterated = Fit(FoldWithoutAccents(english), latin); transliterated > 0)
                groups[4 - transliterated].push_back(english);
        }
    }
    std::vector<std::string> found;
    for (const std::vector<std::string>& group : groups)
        found.insert(found.end(), group.begin(), group.end());
    if (found.size() > limit)
        found.resize(limit);
    return found;
}

std::optional<std::string> NameGuess::Resolve(std::string_view typed) {
    const std::string needle = Needle(typed);
    if (needle.empty())
        return std::nullopt;
    for (const std::string& english : Candidates())
        for (const std::string& name : FoldedNames(english))
            if (name == needle)
                return english;
    if (const std::string latin = LatinNeedle(typed); !latin.empty())
        for (const std::string& english : Candidates())
            if (FoldWithoutAccents(english) == latin)
                return english;
    std::vector<std::string> open = Suggest(typed, 2);
    if (open.size() == 1)
        return open.front();
    return std::nullopt;
}

}  // namespace tl
