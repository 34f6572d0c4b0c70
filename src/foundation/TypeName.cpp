/*
 * Turns a mangled type name into readable text with the C++ ABI's demangler, whose malloc'd buffer
 * is copied and then freed.
 */
#include "foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string DemangleTypeName(const char* pMangled) {
    if (pMangled == nullptr) return {};
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(pMangled, nullptr, nullptr, &status),
                                                    std::free);
    if (status != 0 || readable == nullptr) return pMangled;
    return readable.get();
}
