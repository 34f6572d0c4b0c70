#include "sdkconfig/ZRBProperties.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Zorbel {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The UTF-8 forms of the white space beyond ASCII: next line, no-break space, ogham space mark, the
// typographic spaces, line and paragraph separators, narrow no-break, medium mathematical and ideographic
// space. Files edited with East Asian input methods often carry the last one around values.
constexpr std::string_view WIDE_BLANKS[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
                                            "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
                                            "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
                                            "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                            "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// Bytes of white space at the front (pFront) or back of pText; 0 when it starts or ends otherwise. The
// wide forms begin with a lead byte, so a match at the back is always a whole character.
size_t BlankAt(std::string_view pText, bool pFront) {
    if (pText.empty()) return 0;
    if (IsBlank(pFront ? pText.front() : pText.back())) return 1;
    for (std::string_view blank : WIDE_BLANKS) {
        if (pText.size() < blank.size()) continue;
        if ((pFront ? pText.substr(0, blank.size()) : pText.substr(pText.size() - blank.size())) == blank)
            return blank.size();
    }
    return 0;
}

std::string_view Trim(std::string_view pText) {
    while (const size_t n = BlankAt(pText, true))
        pText.remove_prefix(n);
    while (const size_t n = BlankAt(pText, false))
        pText.remove_suffix(n);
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
