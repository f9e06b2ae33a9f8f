#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tl {

// A plain field that tests and the test driver can read and write by name
// ("Params.lives", "ModeClassicManager.correctAnswer").
using FieldRef = std::variant<int*, float*, double*, bool*, std::string*, int64_t*>;

std::string FieldToText(const FieldRef& field);
// Parses `text` into the field; false when it does not fit its type.
bool FieldFromText(const FieldRef& field, std::string_view text);

// Fields of process-wide state (Params): "Class.field" to the field.
class StaticFields {
public:
    static void Register(std::string key, FieldRef field);
    static const FieldRef* Find(std::string_view key);
    static const std::map<std::string, FieldRef, std::less<>>& All();
};

}  // namespace tl
