/*
 * Parses content text with the nlohmann parser and turns its exceptions into one error line that
 * says where reading stopped. A parser callback feeds ParseTracker, which mirrors the open lists
 * and objects as a stack; when parsing throws, the frames still on that stack give the location.
 * JsonExcerpt works apart from this and renders an already parsed value as bounded text for
 * messages.
 */
#include "platform/assets/ContentJson.h"

#include "platform/assets/LoadContext.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

#include <vector>

namespace rk {

namespace {

using Json = nlohmann::json;

// Thrown from the parser's callback: the parser stops before the value grows any deeper.
struct TooDeep {};

// Where the parser is, kept from its callback so that an error can name the object, component and
// field it stopped in. Names and types are known only when they come before the failing value, which
// is how content files are written.
class ParseTracker {
public:
    bool OnEvent(int pDepth, Json::parse_event_t pEvent, const Json& pParsed) {
        switch (pEvent) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // The outermost container arrives with depth 0, so 256 nested levels pass and the
            // 257th throws.
            if (pDepth >= MAX_CONTENT_JSON_DEPTH) throw TooDeep{};
            // Counted before the push, since the new container is an element of its parent list,
            // not of itself.
            CountElement();
            mFrames.push_back({pEvent == Json::parse_event_t::array_start, -1, {}, {}, {}});
            break;
        case Json::parse_event_t::key:
            // The key stays until the next one replaces it, so a value that fails to parse is
            // reported under its own key.
            if (!mFrames.empty() && pParsed.is_string()) mFrames.back().Key = pParsed.get<std::string>();
            break;
        case Json::parse_event_t::value:
            CountElement();
            if (!mFrames.empty() && !mFrames.back().Array && pParsed.is_string()) {
                Frame& top = mFrames.back();
                if (top.Key == "name") top.Name = pParsed.get<std::string>();
                if (top.Key == "type") top.Type = pParsed.get<std::string>();
            }
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!mFrames.empty()) mFrames.pop_back();
            break;
        }
        // Returning false would make the parser discard the value.
        return true;
    }

    // Named frames build the object path, and a name clears the component because a type seen
    // further out does not belong to the inner object. The field path starts at the deepest frame
    // with a name or type: inside object 'A', a frame of type 'X' with key 'keys', whose list has
    // read three elements, gives object 'A', component 'X', field 'keys[3]'.
    LoadLocation Where(const std::string& pFile) const {
        LoadLocation where;
        where.File = pFile;
        size_t anchor = 0;
        for (size_t i = 0; i < mFrames.size(); ++i) {
            const Frame& frame = mFrames[i];
            if (!frame.Name.empty()) {
                where.ObjectPath += (where.ObjectPath.empty() ? "" : "/") + frame.Name;
                where.Component.clear();
                anchor = i;
            } else if (!frame.Type.empty()) {
                where.Component = frame.Type;
                anchor = i;
            }
        }
        for (size_t i = anchor; i < mFrames.size(); ++i) {
            const Frame& frame = mFrames[i];
            if (frame.Array) {
                // The innermost list has not counted the element that failed yet.
                const int64_t index = frame.Index + (i + 1 == mFrames.size() ? 1 : 0);
                where.Field += "[" + std::to_string(index) + "]";
            } else if (!frame.Key.empty()) {
                where.Field += (where.Field.empty() ? "" : ".") + frame.Key;
            }
        }
        return where;
    }

private:
    struct Frame {
        bool Array;
        // Starts at -1, so the first element makes it 0; stays unused in objects.
        int64_t Index;
        std::string Key;
        std::string Name;
        std::string Type;
    };

    void CountElement() {
        if (!mFrames.empty() && mFrames.back().Array) ++mFrames.back().Index;
    }

    std::vector<Frame> mFrames;
};

// The library's messages start with "[json.exception.kind.id] " and may quote a whole token.
std::string LibraryMessage(const Json::exception& pError) {
    std::string text = pError.what();
    if (!text.empty() && text[0] == '[') {
        const size_t end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text.size() > 2 * MAX_JSON_EXCERPT ? text.substr(0, 2 * MAX_JSON_EXCERPT) + "..." : text;
}

// Stops descending once the output passes the limit, so a huge value is not dumped whole. The text
// can still end up longer than the limit, and JsonExcerpt makes the final cut.
void AppendExcerpt(const Json& pValue, std::string& pOut) {
    if (pOut.size() > MAX_JSON_EXCERPT) return;
    const auto dump = [](const Json& pScalar) {
        return pScalar.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    switch (pValue.type()) {
    case Json::value_t::object: {
        pOut += '{';
        bool first = true;
        for (const auto& [key, value] : pValue.items()) {
            if (pOut.size() > MAX_JSON_EXCERPT) break;
            pOut += first ? "" : ", ";
            first = false;
            pOut += dump(Json(key.size() > MAX_JSON_EXCERPT ? key.substr(0, MAX_JSON_EXCERPT) : key)) + ": ";
            AppendExcerpt(value, pOut);
        }
        pOut += '}';
        break;
    }
    case Json::value_t::array: {
        pOut += '[';
        bool first = true;
        for (const Json& value : pValue) {
            if (pOut.size() > MAX_JSON_EXCERPT) break;
            pOut += first ? "" : ", ";
            first = false;
            AppendExcerpt(value, pOut);
        }
        pOut += ']';
        break;
    }
    case Json::value_t::string: {
        const std::string& text = pValue.get_ref<const std::string&>();
        // Cutting by bytes can leave half a character at the end; the replace handler in dump
        // turns it into U+FFFD, where the default handler would throw.
        pOut += dump(Json(text.size() > MAX_JSON_EXCERPT ? text.substr(0, MAX_JSON_EXCERPT) : text));
        break;
    }
    default:
        pOut += dump(pValue);
        break;
    }
}

} // namespace

std::optional<nlohmann::json> ParseContentJson(const std::string& pText, const std::string& pFile,
                                               std::string& pError) {
    ParseTracker tracker;
    const Json::parser_callback_t callback = [&tracker](int pDepth, Json::parse_event_t pEvent,
                                                        Json& pParsed) {
        return tracker.OnEvent(pDepth, pEvent, pParsed);
    };
    // Json::exception is the base of the other two library types caught here, so its handler must
    // come last.
    try {
        return Json::parse(pText, callback);
    } catch (const TooDeep&) {
        pError = tracker.Where(pFile).Describe() + "lists and objects nest deeper than " +
                 std::to_string(MAX_CONTENT_JSON_DEPTH) + " levels";
    } catch (const Json::parse_error& e) {
        pError = tracker.Where(pFile).Describe() + "malformed JSON: " + LibraryMessage(e);
    } catch (const Json::out_of_range& e) {
        // Reached for a literal such as 1e999, which overflows a double.
        pError = tracker.Where(pFile).Describe() + "the number does not fit: " + LibraryMessage(e);
    } catch (const Json::exception& e) {
        pError = tracker.Where(pFile).Describe() + "the file cannot be read: " + LibraryMessage(e);
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ReadContentJson(const std::filesystem::path& pFile, const std::string& pPath) {
    auto text = Resources::ReadFile(pFile);
    if (!text) {
        Log::Errorf("{}: the file cannot be read", pPath);
        return std::nullopt;
    }
    std::string error;
    auto json = ParseContentJson(*text, pPath, error);
    if (!json) Log::Error(error);
    return json;
}

std::string JsonExcerpt(const nlohmann::json& pValue) {
    std::string out;
    AppendExcerpt(pValue, out);
    if (out.size() <= MAX_JSON_EXCERPT) return out;
    // out[cut] is the first byte dropped. If a three-byte character fills bytes 79 to 81, byte 80
    // is a continuation byte, so cut drops to 79 and the whole character goes.
    size_t cut = MAX_JSON_EXCERPT;
    // Never split a UTF-8 sequence: back up to the start of the character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
        --cut;
    out.resize(cut);
    return out + "...";
}

// An explicit null counts as another type: {"name": null} gives nothing, while {} gives pFallback.
// A pObject that is not an object has no members to find and also gives pFallback.
std::optional<std::string> StringMember(const nlohmann::json& pObject, const char* pKey,
                                        const std::string& pFallback) {
    const auto it = pObject.find(pKey);
    if (it == pObject.end()) return pFallback;
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace rk
