/*
 * Fills a record from a JSON file in two phases, compiling the whole object first and applying it
 * second, and keeps the list of assets the game requires.
 */
#include "platform/assets/ConfigAsset.h"

#include <algorithm>

namespace rk {

namespace {
// A function-local static exists from its first use, so recording works even during the static
// initialisation of other files.
std::vector<RequiredConfigAsset>& Required() {
    static std::vector<RequiredConfigAsset> sRequired;
    return sRequired;
}
} // namespace

void RequireConfigAsset(std::string pPath, std::type_index pType) {
    auto& required = Required();
    const bool known = std::any_of(required.begin(), required.end(), [&](const RequiredConfigAsset& pAsset) {
        return pAsset.Path == pPath && pAsset.Type == pType;
    });
    if (!known) required.push_back({std::move(pPath), pType});
}

const std::vector<RequiredConfigAsset>& RequiredConfigAssets() {
    return Required();
}

bool LoadJsonInto(const std::string& pPath, const StructType& pType, void* pTarget) {
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) return false;
    auto json = ReadContentJson(*file, pPath);
    if (!json) return false;
    CompileContext ctx;
    ctx.Where.File = pPath;
    FieldOp op = detail::CompileStruct(pType, *json, ctx);
    // Compiling does not touch pTarget, so a file with errors leaves the record as it was.
    if (!op) {
        ContentBuilder::Report(pType.Name + " '" + pPath + "' cannot be loaded:", ctx.Errors);
        return false;
    }
    ResolveContext rc;
    op(pTarget, rc);
    return true;
}

} // namespace rk
