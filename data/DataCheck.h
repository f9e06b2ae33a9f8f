#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "data/CsvParser.h"

namespace tl {

// The tables as the check read them, by table name ("players",
// "top_league_it", "opponents"), header row included.
using DataTables = std::map<std::string, CsvRows, std::less<>>;

// A picture that a row of a table needs.
struct ExpectedPicture {
    std::string table;     // "players"
    std::string rowId;     // "12"
    std::string resource;  // "players/12": a resource path without extension
};

struct DataCheckOptions {
    // Where tables/, localization/ and the pictures are looked for, in order
    // (generated files first). Empty: the game's resource directories.
    std::vector<std::filesystem::path> resourceDirs;
    // The pictures the rows need, from the tables read; none while unset.
    std::function<std::vector<ExpectedPicture>(const DataTables&)> expectedPictures;
    // Further problems to report with the data's (the screen layouts').
    std::function<std::vector<std::string>()> moreProblems;
};

// `touchline --csv-json FILE`: what the game's CSV reader makes of a file, as
// a JSON array of rows, each an array of strings. 0, or 1 when the file cannot
// be read.
int CsvToJson(const std::string& path, std::ostream& out, std::ostream& err);

// `touchline --check-data`: every table, the localization sheet and the
// pictures. Prints each problem on its own line, naming the file, the row and
// the problem; returns 0 when there is none.
int CheckData(const DataCheckOptions& options, std::ostream& out);

// Adds a problem for each picture found in none of `dirs`.
void CheckPictures(const std::vector<ExpectedPicture>& pictures, const std::vector<std::filesystem::path>& dirs,
                   std::vector<std::string>& problems);

// A JSON string literal of UTF-8 text; invalid bytes become U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace tl
