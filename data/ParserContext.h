#pragma once
#include <string>
#include <vector>

namespace tl {

// What one parse has read so far: the cell being read, the row being read and
// the finished rows. One context per parse; the states only act on it.
class ParserContext {
public:
    // Emptied after every cell but never shrunk, so a parse reuses one buffer.
    std::string _currentValue;
    std::vector<std::vector<std::string>> _lines;
    std::vector<std::string> _currentLine;
    // Cells kept per row; further cells of the same row are read and dropped.
    int MaxColumnsToRead = 1000;

    void AddChar(char ch) { _currentValue.push_back(ch); }
    void AddValue();
    void AddLine();
    // Ends the parse: keeps a cell or row left open by the text's end and
    // hands over the finished rows.
    std::vector<std::vector<std::string>> GetAllLines();

private:
    size_t _lastLineSize = 0;
};

}  // namespace tl
