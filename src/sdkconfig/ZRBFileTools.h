#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Zorbel {

/// Access to files packaged with the application.
class ZRBFileTools {
public:
    /// "jar:file://" + the application data path + "!/assets/" + pFileName.
    static std::string GetFileURL(const std::string& pFileName);
    /// The text of a packaged file, fetched by its URL and waited for; empty (after an error line) when
    /// it cannot be fetched.
    static std::string EngineWebRequestFile(const std::string& pFileName);
    /// Replaces the fetcher of packaged-file URLs (a platform's web request; tests); null restores the
    /// desktop one, which reads the file below the application data path.
    static void SetWebRequest(std::function<std::optional<std::string>(const std::string& pUrl)> pFetch);
};

} // namespace Zorbel
