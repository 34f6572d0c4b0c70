#include "sdkconfig/ZRBProperties.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Zorbel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view pText) {
    while (!pText.empty() && IsBlank(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && IsBlank(pText.back()))
        pText.remove_suffix(1);
    return pText;
}

void Store(ZRBProperties::Table& pTable, std::string_view pKey, std::string_view pValue) {
    for (auto& [key, value] : pTable) {
        if (key == pKey) {
            value = pValue;
            return;
        }
    }
    pTable.emplace_back(std::string(pKey), std::string(pValue));
}

} // namespace

std::optional<ZRBProperties::Table> ZRBProperties::Load(const std::string& pFile) {
    // A folder opens like a file on Linux but reads as nothing; only a plain file is a properties file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(pFile, error)) return std::nullopt;
    std::ifstream in(pFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return Parse(text.str());
}

ZRBProperties::Table ZRBProperties::Parse(std::string_view pText) {
    // Editors on Windows like to start UTF-8 files with a byte-order mark; it is not part of the first key.
    if (pText.substr(0, 3) == "\xEF\xBB\xBF") pText.remove_prefix(3);
    Table table;
    while (!pText.empty()) {
        const size_t end = pText.find('\n');
        const std::string_view line = pText.substr(0, end);
        pText.remove_prefix(end == std::string_view::npos ? pText.size() : end + 1);
        if (Trim(line).empty()) continue;
        const size_t first = line.find('=');
        if (first == std::string_view::npos) {
            Store(table, Trim(line), "");
            continue;
        }
        if (line.find('=', first + 1) != std::string_view::npos) continue;
        Store(table, Trim(line.substr(0, first)), Trim(line.substr(first + 1)));
    }
    return table;
}

} // namespace Zorbel
