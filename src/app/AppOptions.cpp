/*
 * Turns the environment, the disk and option text into values for the start-up code. The
 * fingerprint runs two separate hashes, one over the executable's size and time and one over the
 * content files, and prints them as two halves, so a mismatch shows which side changed. The other
 * functions keep no state and fall back or return false on unusable input.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// 64-bit FNV-1a: a fingerprint, not a security check.
void Mix(uint64_t& pHash, const char* pData, size_t pSize) {
    for (size_t i = 0; i < pSize; ++i) {
        pHash ^= static_cast<unsigned char>(pData[i]);
        pHash *= 0x100000001b3ull;
    }
}

// The last, short read fails the stream but still leaves its bytes in gcount, so they are mixed
// before the loop tests again. A file that can't be opened adds nothing.
void MixFile(uint64_t& pHash, const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        Mix(pHash, buffer.data(), static_cast<size_t>(in.gcount()));
    }
}

} // namespace

std::string BuildFingerprint(const std::string& pContentDir) {
    // The executable by its size and link time: hashing a hundred megabytes of debug build would
    // cost more than the replay it guards.
    uint64_t code = 0xcbf29ce484222325ull;
    std::error_code exeError;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
    const auto size = exeError ? 0 : std::filesystem::file_size(exe, exeError);
    const auto stamp =
        exeError ? 0 : std::filesystem::last_write_time(exe, exeError).time_since_epoch().count();
    Mix(code, reinterpret_cast<const char*>(&size), sizeof size);
    Mix(code, reinterpret_cast<const char*>(&stamp), sizeof stamp);
    uint64_t content = 0xcbf29ce484222325ull;
    // A missing folder sets this error and ends the walk, leaving the content hash at its starting
    // value.
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(pContentDir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file()) files.push_back(it->path());
    // Directory order is unspecified and the hash depends on order.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string relative = std::filesystem::relative(file, pContentDir).generic_string();
        // The extra byte is the terminating NUL, which keeps name "ab" with content "c" apart from
        // "a" with "bc".
        Mix(content, relative.data(), relative.size() + 1);
        MixFile(content, file);
    }
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%08x", static_cast<unsigned>(code ^ (code >> 32)),
                  static_cast<unsigned>(content ^ (content >> 32)));
    return text;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return (std::filesystem::path(xdg) / "roomkick").string();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return (std::filesystem::path(home) / ".local" / "share" / "roomkick").string();
    return (std::filesystem::current_path() / "roomkick-data").string();
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool ParseWindowSize(const std::string& pText, int& pWidth, int& pHeight) {
    int width = 0, height = 0;
    char tail = 0;
    // The %c catches trailing text: "540x960" converts two fields, "540x960p" three and is
    // refused. The outputs stay untouched on failure.
    if (std::sscanf(pText.c_str(), "%dx%d%c", &width, &height, &tail) != 2) return false;
    if (width < 64 || height < 64 || width > 16384 || height > 16384) return false;
    pWidth = width;
    pHeight = height;
    return true;
}
