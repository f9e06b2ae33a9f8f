#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// Resources by path without extension ("tables/players", "ui/coin",
// "sounds/correct"), looked up in the resource directories in order
// (generated files first, then the sources).
class Resources {
public:
    static void SetDirectories(std::vector<std::string> dirs);
    // The directories of a run: $TOUCHLINE_RESOURCES (a ':'-separated list)
    // first, then the build's generated files and the sources.
    static std::vector<std::string> DefaultDirectories();
    static std::vector<std::string> SplitPathList(std::string_view list);
    static const std::vector<std::string>& Directories();
    // The file of a resource, trying the given extensions in order.
    static std::optional<std::string> Locate(std::string_view path, std::initializer_list<std::string_view> extensions);
    static std::optional<std::string> LocatePicture(std::string_view path);
    static std::optional<std::string> LocateSound(std::string_view path);
    static std::optional<std::string> LocateFont(std::string_view name);
    // The text of a resource ("tables/players" finds tables/players.csv);
    // nothing (and an error logged once) when missing.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::string> ReadFile(const std::string& file);
};

}  // namespace tl
