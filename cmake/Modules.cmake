# Helpers that keep every module's CMakeLists short and its warnings identical.

add_library(rk_options INTERFACE)
target_compile_options(rk_options INTERFACE -Wall -Wextra)
target_compile_definitions(rk_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL
                                                RK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(RK_WERROR)
  target_compile_options(rk_options INTERFACE -Werror)
endif()
# GCC 12's optimiser reports overlapping or overflowing copies inside std::string's own
# concatenation ("x" + std::to_string(i)) that cannot happen; the release build would otherwise
# drown real warnings in them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(rk_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-stringop-overflow>)
endif()
if(RK_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzz targets link the fuzzer's main.
  target_compile_options(rk_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(rk_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(RK_SANITIZE)
  target_compile_options(rk_options INTERFACE -fsanitize=${RK_SANITIZE} -fno-omit-frame-pointer)
  target_link_options(rk_options INTERFACE -fsanitize=${RK_SANITIZE})
endif()

# rk_add_library(NAME SOURCES ... DEPS ...): a static library rooted at src/.
function(rk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC rk_options ${ARG_DEPS})
endfunction()

# rk_add_test(NAME SOURCES ... DEPS ...): one GoogleTest binary, one ctest entry.
function(rk_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE rk_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
endfunction()

# Adds each listed subdirectory; a listed folder without a CMakeLists.txt stops the configuration, so a
# renamed or missing module cannot drop out of the build (and its tests out of ctest) unnoticed.
function(rk_add_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
      message(FATAL_ERROR "missing module folder '${shown}' (listed in ${CMAKE_CURRENT_LIST_FILE})")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()
