#pragma once

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace rk {

/// Reads a whole JSON file of the content into a record; errors are logged with file and field.
bool LoadJsonInto(const std::string& pPath, const StructType& pType, void* pTarget);

/// A configuration asset the game reads from one fixed path.
struct RequiredConfigAsset {
    std::string Path;
    std::type_index Type;
};
/// Records that the game reads the asset at pPath as pType (again: no second entry). The game falls
/// back to defaults when such an asset does not load, so only the content validator can tell.
void RequireConfigAsset(std::string pPath, std::type_index pType);
/// Every asset recorded by RequireConfigAsset, in the order of recording.
const std::vector<RequiredConfigAsset>& RequiredConfigAssets();

/// Registers a configuration asset type: a JSON object under the content folder whose keys are the
/// type's fields. Fields the file leaves out keep the values the type's constructor gives them.
template <class T>
FieldBuilder<T> RegisterConfigAsset(std::string pName) {
    static_assert(std::is_base_of_v<Asset, T>, "configuration assets derive from rk::Asset");
    FieldBuilder<T> builder = TypeRegistry::Instance().Struct<T>(std::move(pName));
    Resources::RegisterLoader<T>([](const std::string& pPath) -> std::shared_ptr<Asset> {
        const StructType* type = TypeRegistry::Instance().FindStruct(typeid(T));
        auto asset = std::make_shared<T>();
        if (type == nullptr || !LoadJsonInto(pPath, *type, asset.get())) return nullptr;
        return asset;
    });
    return builder;
}

} // namespace rk
