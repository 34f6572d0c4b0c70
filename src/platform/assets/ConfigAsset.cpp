#include "platform/assets/ConfigAsset.h"

namespace rk {

bool LoadJsonInto(const std::string& pPath, const StructType& pType, void* pTarget) {
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) return false;
    auto text = Resources::ReadFile(*file);
    if (!text) {
        Log::Errorf("{}: the file cannot be read", pPath);
        return false;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Errorf("{}: malformed JSON: {}", pPath, e.what());
        return false;
    }
    CompileContext ctx;
    ctx.Where.File = pPath;
    FieldOp op = detail::CompileStruct(pType, json, ctx);
    if (!op) {
        ContentBuilder::Report(pType.Name + " '" + pPath + "' cannot be loaded:", ctx.Errors);
        return false;
    }
    ResolveContext rc;
    op(pTarget, rc);
    return true;
}

} // namespace rk
