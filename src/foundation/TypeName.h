#pragma once

#include <string>
#include <typeinfo>

/// The readable form of a compiler type name ("Zorbel::ZRBSDKManager"); the input itself when it
/// cannot be demangled.
std::string DemangleTypeName(const char* pMangled);

/// T's full type name with its namespaces, as written in source ("GameManager", "BaseState<Enemy>").
/// Worked out once per type; the reference stays valid for the whole process.
template <class T>
const std::string& TypeName() {
    static const std::string sName = DemangleTypeName(typeid(T).name());
    return sName;
}
