#include "data/ParserContext.h"

namespace tl {

void ParserContext::AddValue() {
    if (static_cast<long long>(_currentLine.size()) < MaxColumnsToRead)
        _currentLine.emplace_back(_currentValue);
    _currentValue.clear();
}

void ParserContext::AddLine() {
    _lastLineSize = _currentLine.size();
    _lines.push_back(std::move(_currentLine));
    _currentLine = {};
    // Rows of a table are alike: make room for as many cells as the last one.
    _currentLine.reserve(_lastLineSize);
}

std::vector<std::vector<std::string>> ParserContext::GetAllLines() {
    if (!_currentValue.empty())
        AddValue();
    if (!_currentLine.empty())
        AddLine();
    return std::move(_lines);
}

}  // namespace tl
