#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zorbel {

/// Reader of the SDK's properties files: one "key = value" per line, no comments, escapes or
/// continuations.
class ZRBProperties {
public:
    /// Key to value texts, each key once, in the order the keys first appear.
    using Table = std::vector<std::pair<std::string, std::string>>;

    /// The table of the file at pFile, or nothing when it cannot be read.
    static std::optional<Table> Load(const std::string& pFile);
    /// The table of a file's text. Lines end at line feeds; blank lines are skipped; a line without "="
    /// is a key with an empty value, one "=" splits key from value (both trimmed), a line with more than
    /// one "=" is ignored; a later line with the same key replaces the value.
    static Table Parse(std::string_view pText);
};

} // namespace Zorbel
