/*
 * Builds URLs for packaged files and fetches their text, through a replaceable fetcher if one is
 * set and otherwise from the disk below the application data path. The URL is the only thing
 * passed to either fetcher, so the desktop one takes it apart again to find the file. A failed
 * fetch travels as an empty optional and becomes an error line and an empty string at the end.
 */
#include "sdkconfig/ZRBFileTools.h"

#include "sdkbridge/ZRBDebugger.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace Zorbel {

namespace {

using Fetcher = std::function<std::optional<std::string>(const std::string&)>;

// Holds the replacement fetcher in a function-local static, created on first use; an empty
// function means the desktop fetcher is used.
Fetcher& CustomFetcher() {
    static Fetcher sFetch;
    return sFetch;
}

// A packaged-file URL on desktop points into the application data folder: read that file, but never one
// outside it.
std::optional<std::string> FetchDesktop(const std::string& pUrl) {
    const std::string prefix = "jar:file://" + ZRBLoadPropertiesConfig::ApplicationDataPath() + "!/assets/";
    if (pUrl.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string relative = pUrl.substr(prefix.size());
    std::string_view rest = relative;
    if (rest.empty() || rest.front() == '/') return std::nullopt;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        // Whole segments are compared, so "a/../b" is refused while "a..b/c" passes.
        if (rest.substr(0, slash) == "..") return std::nullopt;
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    const std::string file = ZRBLoadPropertiesConfig::ApplicationDataPath() + "/" + relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, not an empty optional, so it counts as fetched.
    return text.str();
}

} // namespace

std::string ZRBFileTools::GetFileURL(const std::string& pFileName) {
    return "jar:file://" + ZRBLoadPropertiesConfig::ApplicationDataPath() + "!/assets/" + pFileName;
}

std::string ZRBFileTools::EngineWebRequestFile(const std::string& pFileName) {
    const std::string url = GetFileURL(pFileName);
    // Written before every fetch, so this line alone does not mean that the fetch failed.
    ZRBDebugger::LogError(
        "Warning: If an exception occurs, check whether the 「Assets/StreamingAssets/Configs/"
        "zrb_config.properties」 file exists : " +
        url);
    const std::optional<std::string> text = CustomFetcher() ? CustomFetcher()(url) : FetchDesktop(url);
    if (!text) {
        ZRBDebugger::LogErrorf("EngineWebRequestFile : cannot fetch {}", url);
        return {};
    }
    return *text;
}

void ZRBFileTools::SetWebRequest(std::function<std::optional<std::string>(const std::string& pUrl)> pFetch) {
    CustomFetcher() = std::move(pFetch);
}

} // namespace Zorbel
