#include "platform/assets/ConfigAsset.h"

namespace rk {

bool LoadJsonInto(const std::string& pPath, const StructType& pType, void* pTarget) {
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) return false;
    auto json = ReadContentJson(*file, pPath);
    if (!json) return false;
    CompileContext ctx;
    ctx.Where.File = pPath;
    FieldOp op = detail::CompileStruct(pType, *json, ctx);
    if (!op) {
        ContentBuilder::Report(pType.Name + " '" + pPath + "' cannot be loaded:", ctx.Errors);
        return false;
    }
    ResolveContext rc;
    op(pTarget, rc);
    return true;
}

} // namespace rk
