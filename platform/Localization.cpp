#include "platform/Localization.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/Log.h"

namespace tl {
namespace {

constexpr std::array<std::string_view, 7> GameLanguages = {"English", "German",     "Russian", "French",
                                                           "Spanish", "Portuguese", "Italian"};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Sheet {
    std::vector<std::string> languages;
    // Per key, one text per language column (empty when the cell was empty).
    std::unordered_map<std::string, std::vector<std::string>, StringHash, std::equal_to<>> texts;
    std::string current = "English";
    int version = 0;
};

Sheet& State() {
    static Sheet sheet;
    return sheet;
}

// The sheet writes a line break as the two characters \n; a break typed
// inside a quoted cell comes out of the reader as CR LF.
std::string Unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

int ColumnOf(const Sheet& sheet, std::string_view language) {
    for (size_t i = 0; i < sheet.languages.size(); ++i)
        if (sheet.languages[i] == language)
            return int(i);
    return -1;
}

}  // namespace

void Localization::Load(const std::vector<std::vector<std::string>>& rows) {
    auto& s = State();
    s.languages.clear();
    s.texts.clear();
    ++s.version;

    if (rows.empty()) {
        Log::Error("Localization: the sheet is empty");
        return;
    }
    std::vector<std::string> header = rows[0];
    if (!header.empty() && header[0].starts_with("\xEF\xBB\xBF"))
        header[0].erase(0, 3);
    if (header.empty() || header[0] != "Key") {
        Log::Error("Localization: the sheet's first column is not Key");
        return;
    }
    s.languages.assign(header.begin() + 1, header.end());
    if (ColumnOf(s, "English") < 0)
        Log::Error("Localization: the sheet has no English column");

    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.empty() || row[0].empty())
            continue;
        std::vector<std::string> texts(s.languages.size());
        for (size_t c = 0; c < texts.size() && c + 1 < row.size(); ++c)
            texts[c] = Unescape(row[c + 1]);
        if (!s.texts.emplace(row[0], std::move(texts)).second)
            Log::Warning("Localization: key " + row[0] + " appears twice; the first row counts");
    }
}

void Localization::AddSheet(const std::vector<std::vector<std::string>>& rows) {
    auto& s = State();
    ++s.version;
    if (rows.empty() || rows[0].empty() || rows[0][0] != "Key") {
        Log::Error("Localization: a further sheet's first column is not Key");
        return;
    }
    // The loaded sheet's column of each of this sheet's languages (-1: none).
    std::vector<int> columns;
    for (size_t c = 1; c < rows[0].size(); ++c)
        columns.push_back(ColumnOf(s, rows[0][c]));
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.empty() || row[0].empty())
            continue;
        std::vector<std::string> texts(s.languages.size());
        for (size_t c = 0; c < columns.size() && c + 1 < row.size(); ++c)
            if (columns[c] >= 0)
                texts[size_t(columns[c])] = Unescape(row[c + 1]);
        s.texts.insert_or_assign(row[0], std::move(texts));
    }
}

bool Localization::SetLanguage(std::string_view name) {
    auto& s = State();
    if (!IsGameLanguage(name) && ColumnOf(s, name) < 0) {
        Log::Warning("Localization: unknown language " + std::string(name));
        return false;
    }
    if (s.current != name) {
        s.current = std::string(name);
        ++s.version;
    }
    return true;
}

const std::string& Localization::Current() { return State().current; }

std::string Localization::Get(std::string_view key) {
    const auto& s = State();
    auto it = s.texts.find(key);
    if (it == s.texts.end()) {
        Log::WarningOnce("Localization: missing key " + std::string(key));
        return std::string(key);
    }
    const auto& texts = it->second;
    int column = ColumnOf(s, s.current);
    if (column >= 0 && !texts[size_t(column)].empty())
        return texts[size_t(column)];
    int english = ColumnOf(s, "English");
    if (english >= 0 && !texts[size_t(english)].empty())
        return texts[size_t(english)];
    Log::WarningOnce("Localization: key " + std::string(key) + " has no text");
    return std::string(key);
}

std::string Localization::Count(std::string_view key, int count) {
    const std::string forms = Get(key);
    const unsigned n = count < 0 ? 0u - unsigned(count) : unsigned(count);
    size_t form = n == 1 ? 0 : 1;
    if (State().current == "French")
        form = n <= 1 ? 0 : 1;
    else if (State().current == "Russian")
        form = n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14) ? 1 : 2;
    std::vector<std::string_view> split;
    for (std::string_view rest = forms;;) {
        const size_t bar = rest.find('|');
        split.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    std::string text(split[std::min(form, split.size() - 1)]);
    const std::string number = std::to_string(count);
    for (size_t at = text.find("{n}"); at != std::string::npos; at = text.find("{n}", at + number.size()))
        text.replace(at, 3, number);
    return text;
}

bool Localization::HasKey(std::string_view key) { return State().texts.contains(key); }

int Localization::Version() { return State().version; }

const std::vector<std::string>& Localization::Languages() { return State().languages; }

bool Localization::IsGameLanguage(std::string_view name) {
    for (auto language : GameLanguages)
        if (language == name)
            return true;
    return false;
}

std::string Localization::ChooseStartLanguage(std::string_view savedLanguage, std::string_view deviceLanguage) {
    if (IsGameLanguage(savedLanguage))
        return std::string(savedLanguage);
    if (IsGameLanguage(deviceLanguage))
        return std::string(deviceLanguage);
    return "English";
}

}  // namespace tl
