#pragma once

// Parsing of the content's JSON files, shared by every reader (scenes, templates, configuration assets,
// animation assets): one place where malformed text, numbers out of range and absurd nesting become a
// load error instead of an exception, a crash or a stack overflow. Not for reading fields: see
// TypeRegistry's codecs for that.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace rk {

/// Deepest nesting of lists and objects a content file may use. The compilers walk a value
/// recursively, so a file with thousands of levels would overflow the stack; a level file needs a
/// few dozen.
constexpr int MAX_CONTENT_JSON_DEPTH = 256;
/// Longest excerpt of a value that an error message quotes.
constexpr size_t MAX_JSON_EXCERPT = 80;

/// Parses a content file's text; on failure returns nothing and sets pError to "file: object 'a/b',
/// component 'X', field 'Y', line L, column C: problem" for the parts that are known.
std::optional<nlohmann::json> ParseContentJson(const std::string& pText, const std::string& pFile,
                                               std::string& pError);
/// Reads and parses a content file; logs the error line and returns nothing when it cannot.
std::optional<nlohmann::json> ReadContentJson(const std::filesystem::path& pFile, const std::string& pPath);
/// The value as JSON text for a message, cut to MAX_JSON_EXCERPT characters ("..." marks a cut).
std::string JsonExcerpt(const nlohmann::json& pValue);
/// A member that must be a string when present: pFallback when absent, nothing when of another type.
std::optional<std::string> StringMember(const nlohmann::json& pObject, const char* pKey,
                                        const std::string& pFallback);

} // namespace rk
