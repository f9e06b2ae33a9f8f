#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// A source of text lines. A line ends at CR, LF or CR LF; the terminator is
// not part of the line, and a text ending with a terminator has no empty line
// after it.
class LineReader {
public:
    virtual ~LineReader() = default;
    // The next line, valid until the next call; false when the text is over.
    virtual bool ReadLine(std::string_view& line) = 0;
};

// Lines of a text held in memory.
class StringLineReader : public LineReader {
public:
    explicit StringLineReader(std::string_view text) : _text(text) {}
    bool ReadLine(std::string_view& line) override;

private:
    std::string_view _text;
    size_t _position = 0;
};

using CsvRows = std::vector<std::vector<std::string>>;

// Reads the game's CSV dialect: comma separated, double quotes with a doubled
// quote for a literal one, no trimming, a line break inside quotes kept as
// CR LF. Never fails: every text has a defined result.
class CsvParser {
public:
    static constexpr char CommaCharacter = ',';
    static constexpr char QuoteCharacter = '"';

    // Drop trailing rows whose cells are all empty.
    bool TrimTrailingEmptyLines = false;
    // When not 0, the most cells kept per row.
    int MaxColumnsToRead = 0;

    // The game's entry: default settings over a text in memory.
    static CsvRows Parse(std::string_view text);
    CsvRows Parse(LineReader& reader) const;
};

}  // namespace tl
