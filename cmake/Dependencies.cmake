# Every library comes from the Debian archive (scripts/setup installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(glm REQUIRED)

# glm's package config target name changed between releases.
if(TARGET glm::glm)
  set(RK_GLM glm::glm)
else()
  set(RK_GLM glm)
endif()

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(rk_stb INTERFACE)
target_include_directories(rk_stb SYSTEM INTERFACE "${STB_INCLUDE_DIR}")
target_link_libraries(rk_stb INTERFACE "${STB_LIBRARY}")

# glTF 2.0 meshes: Debian builds tinygltf as a shared library (with its own nlohmann-json and stb).
find_package(TinyGLTF REQUIRED)
