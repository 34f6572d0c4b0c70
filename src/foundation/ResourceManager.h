#pragma once

#include "foundation/D_MonoSingleton.h"
#include "platform/assets/Asset.h"
#include "platform/assets/Resources.h"

#include <map>
#include <memory>
#include <string>

/// Loads packaged resources by path once per process and keeps them: every later request for the
/// path is a lookup, whatever the first load found.
class ResourceManager : public D_MonoSingleton<ResourceManager> {
public:
    /// The asset of type T at pPath, or null (also when the path was first loaded as another type).
    template <class T>
    std::shared_ptr<T> LoadRes(const std::string& pPath) {
        auto it = mResDic.find(pPath);
        if (it == mResDic.end()) it = mResDic.emplace(pPath, rk::Resources::Load<T>(pPath)).first;
        return std::dynamic_pointer_cast<T>(it->second);
    }

    /// How many paths have been asked for (tests).
    size_t CachedCount() const { return mResDic.size(); }

private:
    std::map<std::string, std::shared_ptr<rk::Asset>, std::less<>> mResDic;
};
