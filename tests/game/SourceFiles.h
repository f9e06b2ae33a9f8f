#pragma once
// Reading the project's own files in tests: the shipped tables, texts and layouts.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace tl::testing_files {

inline std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TOUCHLINE_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of a shipped table by its name ("players").
inline std::string ShippedTable(std::string_view name) {
    return ReadSource("resources/tables/" + std::string(name) + ".csv");
}

}  // namespace tl::testing_files
