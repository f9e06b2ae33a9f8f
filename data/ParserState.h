#pragma once

namespace tl {

class ParserContext;
namespace CsvStates {
class LineStartState;
class ValueStartState;
class ValueState;
class QuotedValueState;
class QuoteState;
}  // namespace CsvStates

// One state of the CSV reader. A state holds no data: it acts on the parse's
// context and answers the state for the next character, so the five shared
// instances serve any number of parses at once.
class ParserState {
public:
    virtual ~ParserState() = default;
    virtual const ParserState* AnyChar(char ch, ParserContext& context) const = 0;
    virtual const ParserState* Comma(ParserContext& context) const = 0;
    virtual const ParserState* Quote(ParserContext& context) const = 0;
    virtual const ParserState* EndOfLine(ParserContext& context) const = 0;

    static const CsvStates::LineStartState LineStartState;
    static const CsvStates::ValueStartState ValueStartState;
    static const CsvStates::ValueState ValueState;
    static const CsvStates::QuotedValueState QuotedValueState;
    static const CsvStates::QuoteState QuoteState;
};

namespace CsvStates {

// At the start of a line, before its first character.
class LineStartState : public ParserState {
public:
    const ParserState* AnyChar(char ch, ParserContext& context) const override;
    const ParserState* Comma(ParserContext& context) const override;
    const ParserState* Quote(ParserContext& context) const override;
    const ParserState* EndOfLine(ParserContext& context) const override;
};

// Right after a comma: like a line start, except that the line's end closes
// one more (empty) cell.
class ValueStartState : public LineStartState {
public:
    const ParserState* EndOfLine(ParserContext& context) const override;
};

// Inside an unquoted cell.
class ValueState : public ParserState {
public:
    const ParserState* AnyChar(char ch, ParserContext& context) const override;
    const ParserState* Comma(ParserContext& context) const override;
    const ParserState* Quote(ParserContext& context) const override;
    const ParserState* EndOfLine(ParserContext& context) const override;
};

// Inside a quoted cell.
class QuotedValueState : public ParserState {
public:
    const ParserState* AnyChar(char ch, ParserContext& context) const override;
    const ParserState* Comma(ParserContext& context) const override;
    const ParserState* Quote(ParserContext& context) const override;
    const ParserState* EndOfLine(ParserContext& context) const override;
};

// Right after a quote inside a quoted cell: a closing quote or the first half
// of a doubled one.
class QuoteState : public ParserState {
public:
    const ParserState* AnyChar(char ch, ParserContext& context) const override;
    const ParserState* Comma(ParserContext& context) const override;
    const ParserState* Quote(ParserContext& context) const override;
    const ParserState* EndOfLine(ParserContext& context) const override;
};

}  // namespace CsvStates

}  // namespace tl
