#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// What a typed name can mean in the daily puzzle: the players of the players
// and career tables, by their English names. Letters compare without case and
// without marks ("Modric" finds "Modrić"), and a name typed in Cyrillic finds
// its player through the names sheet's Russian names (LocalNames) first, then
// through its transliteration into Latin letters ("Гюндоган" finds "İlkay
// Gündoğan" without a Russian name).
struct NameGuess {
    // Every player the tables name, each once: the career table's first, then
    // the players table's, in file order.
    static std::vector<std::string> Candidates();

    // The players whose name (English, or in any language of the names
    // sheet) holds `typed`: those where a word of the name begins with it
    // first, then the rest; after them those whose English name holds the
    // entry's transliteration (an entry in Cyrillic), in the same two
    // groups; each group in the candidates' order; at most `limit`. Nothing
    // for an entry of blanks.
    static std::vector<std::string> Suggest(std::string_view typed, size_t limit = 6);

    // The player an entered name stands for: the one whose whole name it is
    // (as written, else transliterated), or else the only one it suggests; nothing ("no such player") for an
    // empty entry, a nonsense one or one that leaves several open.
    static std::optional<std::string> Resolve(std::string_view typed);
};

}  // namespace tl
