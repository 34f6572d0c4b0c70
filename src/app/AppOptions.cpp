#include "app/AppOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
    if (std::sscanf(pText.c_str(), "%dx%d%c", &width, &height, &tail) != 2) return false;
    if (width < 64 || height < 64 || width > 16384 || height > 16384) return false;
    pWidth = width;
    pHeight = height;
    return true;
}
