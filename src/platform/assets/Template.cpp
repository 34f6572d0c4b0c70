/*
 * Turns content JSON into live objects in two stages: JSON is first compiled to recipes, then
 * recipes are built into detached object trees. References between objects are queued while
 * building and resolved once the whole tree, or every root of a scene, exists; a failure there
 * discards the result before it joins a scene. A nested template is loaded through Resources,
 * which comes back here through the registered loader, so a stack of paths being compiled stops
 * cycles and runaway depth. The compile context carries the current file, object, component and
 * field for error texts, and helpers put back what they change. InstallContentLoaders must run
 * first to connect this to Resources and SceneManager.
 */
#include "platform/assets/Template.h"

#include "platform/assets/ContentJson.h"
#include "platform/assets/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

#include <stb_image.h>

#include <algorithm>
#include <map>

namespace rk {

namespace {

// Must match the branches of CompileNodeKey: a key listed here without a branch there would be
// accepted and ignored.
const char* const NODE_KEYS[] = {"name", "active", "layer", "tag", "position", "rotation", "scale"};

bool IsNodeKey(std::string_view pKey) {
    return std::find(std::begin(NODE_KEYS), std::end(NODE_KEYS), pKey) != std::end(NODE_KEYS);
}

// The name an object of a file gets, for error locations; a nested template's own name is put in
// once the template is loaded.
std::string NodeName(const nlohmann::json& pJson) {
    // A question mark stands for a name that cannot be known yet or is malformed. A plain object
    // without a name gets the recipe's default, the same name it will have once built.
    if (!pJson.is_object()) return "?";
    const auto it = pJson.find("name");
    if (it != pJson.end()) return it->is_string() ? it->get<std::string>() : std::string("?");
    return pJson.contains("prefab") ? std::string("?") : NodeRecipe{}.Name;
}

// Templates being compiled right now, innermost last: a template that includes itself would never end.
// The chain is also bounded, since each template's compile recurses inside the one that includes it.
constexpr size_t MAX_TEMPLATE_NESTING = 16;
// Holds resource paths, pushed and popped by LoadTemplate around Template::Compile. As a
// function-local static it is shared by every load in the process.
std::vector<std::string>& CompileStack() {
    static std::vector<std::string> sStack;
    return sStack;
}

// Compiles a value and applies it straight away, for node properties that are stored in the recipe
// itself. The ResolveContext is a throwaway, so work an applier deferred on it would never run;
// use this for plain values, not for references.
template <class T>
bool ReadValue(const nlohmann::json& pValue, T& pOut, CompileContext& pCtx) {
    Applier<T> apply = Codec<T>::Compile(pValue, pCtx);
    if (!apply) return false;
    ResolveContext rc;
    apply(pOut, rc);
    return true;
}

// Writes one object property into the recipe, overwriting what a nested template put there. The
// field name in the context is saved and restored so that a later error does not blame this key.
bool CompileNodeKey(const std::string& pKey, const nlohmann::json& pValue, CompileContext& pCtx,
                    NodeRecipe& pOut) {
    const std::string saved = pCtx.Where.Field;
    pCtx.Where.Field = pKey;
    bool ok = true;
    if (pKey == "name") {
        ok = ReadValue(pValue, pOut.Name, pCtx);
    } else if (pKey == "active") {
        ok = ReadValue(pValue, pOut.Active, pCtx);
    } else if (pKey == "layer") {
        ok = ReadValue(pValue, pOut.Layer, pCtx);
        // The value is already in the recipe when the range is checked: a layer of 32 is stored
        // and then refused. That does no harm because a false result makes the callers drop the
        // recipe.
        if (ok && (pOut.Layer < 0 || pOut.Layer > 31)) {
            pCtx.Fail("a layer is 0 to 31, got " + std::to_string(pOut.Layer));
            ok = false;
        }
    } else if (pKey == "tag") {
        ok = ReadValue(pValue, pOut.Tag, pCtx);
    } else if (pKey == "position") {
        ok = ReadValue(pValue, pOut.Position, pCtx);
    } else if (pKey == "rotation") {
        ok = ReadValue(pValue, pOut.Rotation, pCtx);
    } else if (pKey == "scale") {
        ok = ReadValue(pValue, pOut.Scale, pCtx);
    }
    pCtx.Where.Field = saved;
    return ok;
}

// Compiles one key of a component into its recipe. Operations are appended and never replaced, so
// for a nested template that sets a field to 3 and an override that sets it to 5, Build runs the 3
// first and the 5 after it.
bool CompileField(const ComponentType& pType, const std::string& pKey, const nlohmann::json& pValue,
                  CompileContext& pCtx, ComponentRecipe& pOut) {
    const std::string saved = pCtx.Where.Field;
    pCtx.Where.Field = pKey;
    bool ok = true;
    // The switch is handled before the field table is consulted and is kept apart from the field
    // operations, because Build applies it through Behaviour::SetEnabled.
    if (pKey == "enabled") {
        bool enabled = true;
        if (!pType.IsBehaviour) {
            pCtx.Fail(pType.Name + " has no enabled switch");
            ok = false;
        } else if ((ok = ReadValue(pValue, enabled, pCtx))) {
            pOut.Enabled = enabled;
        }
    } else if (const FieldInfo* info = pType.Fields.Find(pKey)) {
        // An empty operation is how a field's compiler signals failure; it must not reach the
        // recipe, since Build calls each stored operation without testing it.
        FieldOp op = info->Compile(pValue, pCtx);
        ok = static_cast<bool>(op);
        if (ok) pOut.Fields.push_back(std::move(op));
    } else {
        pCtx.Fail(pType.Name + " has no field '" + pKey + "'");
        ok = false;
    }
    pCtx.Where.Field = saved;
    return ok;
}

// The type has to be known and creatable before any field is looked at, because the field table
// comes from it. The recipe keeps a plain pointer to the registry's entry, which must therefore
// outlive the recipe.
bool CompileComponent(const nlohmann::json& pJson, CompileContext& pCtx, ComponentRecipe& pOut) {
    if (!pJson.is_object() || !pJson.contains("type") || !pJson["type"].is_string()) {
        pCtx.Fail("a component is an object with a \"type\" string, got " + JsonExcerpt(pJson));
        return false;
    }
    const std::string typeName = pJson["type"].get<std::string>();
    const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
    if (type == nullptr) {
        pCtx.Fail("unknown component type '" + typeName + "'");
        return false;
    }
    if (!type->Create) {
        pCtx.Fail("the component type '" + typeName + "' cannot be created on its own");
        return false;
    }
    const std::string saved = pCtx.Where.Component;
    pCtx.Where.Component = typeName;
    pOut.Type = type;
    bool ok = true;
    for (const auto& [key, value] : pJson.items()) {
        if (key == "type") continue;
        // The call stands before "&& ok" so that short-circuiting cannot skip it: after one bad
        // field the rest are still compiled, and their errors are reported in the same run.
        ok = CompileField(*type, key, value, pCtx, pOut) && ok;
    }
    pCtx.Where.Component = saved;
    return ok;
}

// Compiles the "components" or "children" list and appends to the recipe. For a nested template
// the recipe already holds the template's own entries, so the new ones come after them. A missing
// list is fine; a failed entry is left out and makes the result false.
bool CompileList(const nlohmann::json& pJson, const char* pKey, CompileContext& pCtx, NodeRecipe& pOut) {
    const auto it = pJson.find(pKey);
    if (it == pJson.end()) return true;
    if (!it->is_array()) {
        pCtx.Where.Field = pKey;
        pCtx.Fail("expected a list, got " + JsonKind(*it));
        pCtx.Where.Field.clear();
        return false;
    }
    bool ok = true;
    const std::string path = pCtx.Where.ObjectPath;
    for (const auto& item : *it) {
        if (std::string_view(pKey) == "components") {
            ComponentRecipe recipe;
            if (CompileComponent(item, pCtx, recipe))
                pOut.Components.push_back(std::move(recipe));
            else
                ok = false;
        } else {
            NodeRecipe child;
            // The object path grows by one name per level, as in "Player/Arm/Hand".
            pCtx.Where.ObjectPath = path + "/" + NodeName(item);
            if (ContentBuilder::CompileNode(item, pCtx, child))
                pOut.Children.push_back(std::move(child));
            else
                ok = false;
            // Reset after each child, as CompileNode may itself have rewritten the last part of
            // the path for a nested template.
            pCtx.Where.ObjectPath = path;
        }
    }
    return ok;
}

// Walks child names down from pRoot, whose own name is not part of the path. For "Arm/Hand" the
// first pass takes "Arm" and leaves "Hand". An empty path gives pRoot itself, empty parts and "."
// are skipped, and the first of several children with the same name wins. There is no way up: ".."
// is looked up like any other name.
NodeRecipe* FindNode(NodeRecipe& pRoot, std::string_view pPath) {
    NodeRecipe* current = &pRoot;
    while (!pPath.empty() && current != nullptr) {
        const size_t slash = pPath.find('/');
        const std::string_view part = pPath.substr(0, slash);
        pPath = slash == std::string_view::npos ? std::string_view{} : pPath.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        NodeRecipe* next = nullptr;
        for (auto& child : current->Children)
            if (child.Name == part) {
                next = &child;
                break;
            }
        current = next;
    }
    return current;
}

// Sets a field on the first component of the node that has it (or of the named type).
bool CompileOverrideField(NodeRecipe& pNode, const std::string& pType, const std::string& pKey,
                          const nlohmann::json& pValue, CompileContext& pCtx) {
    // With a type name the first component of that type is taken, without one the first whose
    // field table knows the key. "enabled" is not looked up in the table, so without a type it
    // goes to the object's first component, and CompileField refuses it if that is not a
    // behaviour. At most one component is changed.
    for (auto& component : pNode.Components) {
        if (!pType.empty() ? component.Type->Name != pType
                           : (pKey != "enabled" && component.Type->Fields.Find(pKey) == nullptr))
            continue;
        const std::string saved = pCtx.Where.Component;
        pCtx.Where.Component = component.Type->Name;
        const bool ok = CompileField(*component.Type, pKey, pValue, pCtx, component);
        pCtx.Where.Component = saved;
        return ok;
    }
    pCtx.Where.Field = pKey;
    pCtx.Fail(pType.empty() ? "no component of the object has this field"
                            : "the object has no component '" + pType + "'");
    pCtx.Where.Field.clear();
    return false;
}

// Applies override entries to the copy of a nested template in pRoot. A bad entry is reported and
// skipped so the others are still checked, yet the result is false and the caller discards the
// recipe.
bool CompileOverrides(const nlohmann::json& pList, CompileContext& pCtx, NodeRecipe& pRoot) {
    if (!pList.is_array()) {
        pCtx.Where.Field = "overrides";
        pCtx.Fail("expected a list of overrides, got " + JsonKind(pList));
        pCtx.Where.Field.clear();
        return false;
    }
    bool ok = true;
    const std::string path = pCtx.Where.ObjectPath;
    for (const auto& entry : pList) {
        if (!entry.is_object()) {
            pCtx.Fail("an override is an object {\"path\": ..., \"type\": ..., fields}, got " +
                      JsonExcerpt(entry));
            ok = false;
            continue;
        }
        const auto pathIt = entry.find("path");
        const auto typeIt = entry.find("type");
        if ((pathIt != entry.end() && !pathIt->is_string()) ||
            (typeIt != entry.end() && !typeIt->is_string())) {
            pCtx.Where.Field = "overrides";
            pCtx.Fail("an override's \"path\" and \"type\" are strings, got " + JsonExcerpt(entry));
            pCtx.Where.Field.clear();
            ok = false;
            continue;
        }
        const std::string target = pathIt != entry.end() ? pathIt->get<std::string>() : std::string();
        const std::string type = typeIt != entry.end() ? typeIt->get<std::string>() : std::string();
        // Errors name the overridden object by its place under the including object; the path is
        // put back on each way out of this entry.
        pCtx.Where.ObjectPath = target.empty() ? path : path + "/" + target;
        // The pointer leads into the recipe tree and stays valid through the entry, since the
        // overrides below change properties and fields but add no objects.
        NodeRecipe* node = FindNode(pRoot, target);
        if (node == nullptr) {
            pCtx.Fail("the template has no object at '" + target + "'");
            ok = false;
            pCtx.Where.ObjectPath = path;
            continue;
        }
        for (const auto& [key, value] : entry.items()) {
            if (key == "path" || key == "type") continue;
            // A "type" in the entry sends every other key to that component. So "position" moves
            // the object when no type is given, but with a type it must be a field of that
            // component.
            if (IsNodeKey(key) && type.empty())
                ok = CompileNodeKey(key, value, pCtx, *node) && ok;
            else
                ok = CompileOverrideField(*node, type, key, value, pCtx) && ok;
        }
        pCtx.Where.ObjectPath = path;
    }
    return ok;
}

} // namespace

// Fills pOut from one JSON object. The order matters: first the nested template's copy, then this
// object's own keys on top of it, then added components and children, and last the overrides. On
// false pOut may be partly filled and must be dropped.
bool ContentBuilder::CompileNode(const nlohmann::json& pJson, CompileContext& pCtx, NodeRecipe& pOut) {
    if (!pJson.is_object()) {
        pCtx.Fail("an object is written as a JSON object, got " + JsonKind(pJson));
        return false;
    }
    bool ok = true;
    const bool nested = pJson.contains("prefab");
    if (nested) {
        const auto& prefab = pJson["prefab"];
        if (!prefab.is_string()) {
            pCtx.Where.Field = "prefab";
            pCtx.Fail("expected a template path, got " + JsonKind(prefab));
            pCtx.Where.Field.clear();
            return false;
        }
        // This can re-enter the compiler through LoadTemplate, with a fresh CompileContext for the
        // inner file. Its errors are logged there, and this file adds only that the template could
        // not be loaded.
        auto inner = Resources::Load<Template>(prefab.get<std::string>());
        if (inner == nullptr) {
            pCtx.Where.Field = "prefab";
            pCtx.Fail("the template '" + prefab.get<std::string>() + "' cannot be loaded");
            pCtx.Where.Field.clear();
            return false;
        }
        // A deep copy, so changes made for this use do not reach the loaded template that others
        // share.
        pOut = inner->Root;
        // Without a name of its own the object takes the template's, and the last part of the
        // error path is corrected to match: "Level/?" becomes "Level/Player", and a lone "?"
        // becomes "Player".
        if (!pJson.contains("name")) {
            std::string& path = pCtx.Where.ObjectPath;
            const size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + pOut.Name;
        }
    }
    for (const auto& [key, value] : pJson.items()) {
        if (key == "components" || key == "children" || key == "prefab" || key == "overrides") continue;
        if (IsNodeKey(key)) {
            ok = CompileNodeKey(key, value, pCtx, pOut) && ok;
        } else if (nested) {
            // On a nested template an unknown key is shorthand for a field of the template root.
            // This runs before the components listed beside it are added, so it can reach only
            // those the template brought along.
            ok = CompileOverrideField(pOut, "", key, value, pCtx) && ok;
        } else {
            pCtx.Where.Field = key;
            pCtx.Fail("an object has no key '" + key +
                      "' (name, active, layer, tag, position, rotation, scale, "
                      "components, children, prefab)");
            pCtx.Where.Field.clear();
            ok = false;
        }
    }
    ok = CompileList(pJson, "components", pCtx, pOut) && ok;
    ok = CompileList(pJson, "children", pCtx, pOut) && ok;
    // Done last so that an override path can also lead to children and components added by the two
    // lists above.
    if (nested && pJson.contains("overrides")) ok = CompileOverrides(pJson["overrides"], pCtx, pOut) && ok;
    return ok;
}

// Creates one object and its subtree, still detached. The recipe is only read, so it can be built
// any number of times. The caller must run Resolve on the same context after the last Build, or
// queued references stay unset.
std::unique_ptr<GameObject> ContentBuilder::Build(const NodeRecipe& pRecipe, ResolveContext& pCtx) {
    std::unique_ptr<GameObject> go = GameObject::CreateDetached(pRecipe.Name);
    go->SetActive(pRecipe.Active);
    go->SetLayer(pRecipe.Layer);
    go->SetTag(pRecipe.Tag);
    Transform* t = go->transform();
    t->SetLocalPosition(pRecipe.Position);
    t->SetLocalRotation(pRecipe.Rotation);
    t->SetLocalScale(pRecipe.Scale);
    for (const auto& recipe : pRecipe.Components) {
        Component* component = go->AddComponent(recipe.Type->Create());
        // When the content did not mention "enabled" the component keeps its own default. The cast
        // is valid only for behaviours, hence the second test.
        if (recipe.Enabled && recipe.Type->IsBehaviour)
            static_cast<Behaviour*>(component)->SetEnabled(*recipe.Enabled);
        // Field operations take an untyped pointer, so the type's own Cast has to produce the
        // address they expect.
        void* self = recipe.Type->Cast(component);
        GameObject* saved = pCtx.Owner;
        // Reference paths start from the owner, so it must be this object while the operations
        // run. The children do not exist yet at this point, which is why references are deferred
        // instead of being looked up here.
        pCtx.Owner = go.get();
        for (const auto& op : recipe.Fields)
            op(self, pCtx);
        pCtx.Owner = saved;
    }
    for (const auto& child : pRecipe.Children)
        go->AdoptDetachedChild(Build(child, pCtx));
    return go;
}

// Runs the queued work in the order it was added. One failure does not stop the rest, so a single
// load reports each broken reference. The queue is emptied afterwards, but the errors stay for the
// caller to report.
bool ContentBuilder::Resolve(ResolveContext& pCtx) {
    for (size_t i = 0; i < pCtx.Deferred.size(); ++i)
        pCtx.Deferred[i]();
    pCtx.Deferred.clear();
    return pCtx.Errors.empty();
}

void ContentBuilder::Report(const std::string& pHeadline, const std::vector<std::string>& pErrors) {
    Log::Error(pHeadline);
    for (const auto& error : pErrors)
        Log::Error("  " + error);
}

// Returns a template only when the whole file compiled, so a partly filled one is never handed
// out. pErrors is replaced, not appended to.
std::shared_ptr<Template> Template::Compile(const nlohmann::json& pJson, const std::string& pFile,
                                            std::vector<std::string>& pErrors) {
    CompileContext ctx;
    ctx.Where.File = pFile;
    ctx.Where.ObjectPath = NodeName(pJson);
    auto result = std::make_shared<Template>();
    const bool ok = ContentBuilder::CompileNode(pJson, ctx, result->Root);
    pErrors = std::move(ctx.Errors);
    return ok ? result : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Instantiate

namespace {

// Instantiations whose callbacks are running, innermost last (an Awake may instantiate again).
thread_local std::vector<Template::Instantiation> tInstantiating;

// Keeps the stack balanced on every way out, an exception included. Copying is deleted because a
// copy would pop a second entry.
struct InstantiatingScope {
    InstantiatingScope(const Template* pSource, const GameObject* pRoot) {
        tInstantiating.push_back({pSource, pRoot});
    }
    ~InstantiatingScope() { tInstantiating.pop_back(); }
    InstantiatingScope(const InstantiatingScope&) = delete;
    InstantiatingScope& operator=(const InstantiatingScope&) = delete;
};

// Both public overloads end here; a null position or rotation keeps the one in the template. The
// result is a plain pointer, as ownership passes to the scene or the parent in AttachDetached.
GameObject* InstantiateImpl(const std::shared_ptr<const Template>& pTemplate, const glm::vec3* pPosition,
                            const glm::quat* pRotation, Transform* pParent) {
    if (pTemplate == nullptr) {
        Log::Error("Instantiate: the template is empty");
        return nullptr;
    }
    if (Engine::Current() == nullptr) {
        Log::Error("Instantiate called without a running engine");
        return nullptr;
    }
    ResolveContext ctx;
    std::unique_ptr<GameObject> root = ContentBuilder::Build(pTemplate->Root, ctx);
    if (!ContentBuilder::Resolve(ctx)) {
        // The half-built tree is dropped whole; it never joined a scene, so no callback ran.
        ContentBuilder::Report("Instantiate '" + pTemplate->path() + "' failed:", ctx.Errors);
        return nullptr;
    }
    Transform* t = root->transform();
    // The position is given in world space and stored relative to the parent: under an unrotated,
    // unscaled parent at x = 10, a request for x = 12 is stored as 2. It is set while the tree is
    // detached, so the callbacks already see it.
    if (pPosition != nullptr)
        t->SetLocalPosition(pParent != nullptr ? pParent->InverseTransformPoint(*pPosition) : *pPosition);
    // Solves parent * local = world for local. With the parent turned 90 degrees about an axis and
    // 120 asked for about the same axis, the local turn is 30.
    if (pRotation != nullptr)
        t->SetLocalRotation(pParent != nullptr ? glm::inverse(pParent->rotation()) * *pRotation : *pRotation);
    // Must exist before AttachDetached, during which the awaking objects may ask Instantiating for
    // it. It also has to read root before the move below, which leaves root null; the object
    // itself stays at the same address.
    const InstantiatingScope scope(pTemplate.get(), root.get());
    return GameObject::AttachDetached(std::move(root), pParent);
}

} // namespace

// The pointer leads into a vector that grows when another template is instantiated, so read it at
// once and do not keep it across such a call.
const Template::Instantiation* Template::Instantiating() {
    return tInstantiating.empty() ? nullptr : &tInstantiating.back();
}

// Keeps the template's own position and rotation, which then count relative to pParent when there
// is one.
GameObject* Object::Instantiate(const std::shared_ptr<const Template>& pTemplate, Transform* pParent) {
    return InstantiateImpl(pTemplate, nullptr, nullptr, pParent);
}

// Position and rotation are in world space even when a parent is given.
GameObject* Object::Instantiate(const std::shared_ptr<const Template>& pTemplate, const glm::vec3& pPosition,
                                const glm::quat& pRotation, Transform* pParent) {
    return InstantiateImpl(pTemplate, &pPosition, &pRotation, pParent);
}

// ---------------------------------------------------------------------------------------------
// Loaders

namespace {

// The path is on the stack only while Compile runs, which is when nested templates load. If A
// includes B and B includes A, the second request for A finds it there and fails, which in turn
// fails B and then the outer A.
std::shared_ptr<Asset> LoadTemplate(const std::string& pPath) {
    auto file = Resources::FindFile(pPath, {".json"});
    if (!file) return nullptr;
    auto& stack = CompileStack();
    if (std::find(stack.begin(), stack.end(), pPath) != stack.end()) {
        Log::Errorf("{}: the template includes itself", pPath);
        return nullptr;
    }
    // With 16 paths already being compiled a 17th is refused. The stack cannot be empty here, so
    // back() is valid.
    if (stack.size() >= MAX_TEMPLATE_NESTING) {
        Log::Errorf("{}: templates nest deeper than {} levels (included by '{}')", pPath,
                    MAX_TEMPLATE_NESTING, stack.back());
        return nullptr;
    }
    auto json = ReadContentJson(*file, pPath);
    if (!json) return nullptr;
    stack.push_back(pPath);
    std::vector<std::string> errors;
    auto result = Template::Compile(*json, pPath, errors);
    stack.pop_back();
    if (result == nullptr) ContentBuilder::Report("template '" + pPath + "' cannot be loaded:", errors);
    return result;
}

std::shared_ptr<Asset> LoadText(const std::string& pPath) {
    // The order decides between files that share a name: with both a .txt and a .json present, the
    // .txt is loaded.
    auto file = Resources::FindFile(pPath, {".txt", ".json", ".properties", ".csv", ".xml", ".bytes"});
    if (!file) return nullptr;
    auto text = Resources::ReadFile(*file);
    if (!text) return nullptr;
    auto asset = std::make_shared<TextAsset>();
    asset->text = std::move(*text);
    return asset;
}

std::shared_ptr<Asset> LoadTexture(const std::string& pPath) {
    auto file = Resources::FindFile(pPath, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    if (!file) return nullptr;
    // stb opens the file itself and does not go through ReadFile, so the hook has to be called
    // here for the read to be noticed.
    if (Resources::DelFileRead) Resources::DelFileRead(*file);
    int w = 0, h = 0, n = 0;
    // Only a renderer reads the pixels; a headless run needs the size (sprites and layout use it)
    // and is spared the decoding and the memory.
    const Engine* engine = Engine::Current();
    if (engine != nullptr && engine->Options().Headless) {
        // Reads the size from the image header alone, and the texture's pixels are left unset.
        // Code that needs pixels cannot count on them in a headless run.
        if (stbi_info(file->c_str(), &w, &h, &n) == 0 || w <= 0 || h <= 0) {
            Log::Errorf("{}: the image cannot be decoded: {}", pPath, stbi_failure_reason());
            return nullptr;
        }
        auto texture = std::make_shared<Texture>();
        texture->width = w;
        texture->height = h;
        return texture;
    }
    // The final 4 makes stb deliver RGBA whatever the file holds; n still receives the file's own
    // channel count and is not used.
    unsigned char* data = stbi_load(file->c_str(), &w, &h, &n, 4);
    if (data == nullptr) {
        Log::Errorf("{}: the image cannot be decoded: {}", pPath, stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    // Four bytes per pixel, so 64 by 32 gives 8192. The factors are widened before multiplying so
    // that a large image does not overflow int. The pixels are copied because stb's buffer is
    // freed next.
    texture->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return texture;
}

// The sprite covers the whole picture and shares the texture loaded under the same path. A missing
// sidecar is normal, and a bad one is logged but does not fail the sprite.
std::shared_ptr<Asset> LoadSprite(const std::string& pPath) {
    auto texture = Resources::Load<Texture>(pPath);
    if (texture == nullptr) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rectWidth = static_cast<float>(texture->width);
    sprite->rectHeight = static_cast<float>(texture->height);
    // Nine-slice borders live beside the picture: {"border": [left, bottom, right, top]} in pixels.
    if (auto sidecar = Resources::FindFile(pPath + ".sprite", {".json"})) {
        auto text = Resources::ReadFile(*sidecar);
        // With exceptions turned off a syntax error yields a discarded value. That is not an
        // object, so it ends in the same message as a missing or malformed border.
        const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        const nlohmann::json* border =
            json.is_object() && json.contains("border") ? &json["border"] : nullptr;
        bool valid = border != nullptr && border->is_array() && border->size() == 4;
        for (size_t i = 0; valid && i < 4; ++i)
            valid = (*border)[i].is_number() && (*border)[i].get<double>() >= 0.0;
        if (!valid) {
            Log::Errorf(
                "{}.sprite.json: field 'border' must be [left, bottom, right, top], four pixel counts "
                ">= 0; the picture draws without borders",
                pPath);
        } else {
            sprite->borderLeft = (*border)[0].get<float>();
            sprite->borderBottom = (*border)[1].get<float>();
            sprite->borderRight = (*border)[2].get<float>();
            sprite->borderTop = (*border)[3].get<float>();
        }
    }
    return sprite;
}

// Scenes are compiled once per process, like templates, since "Game" is loaded again for every level.
std::map<std::string, std::vector<NodeRecipe>>& SceneCache() {
    static std::map<std::string, std::vector<NodeRecipe>> sCache;
    return sCache;
}

// Compiles the scene on its first use and builds fresh objects from the cached recipes each time.
// On failure pRoots holds no half-built objects.
bool BuildScene(const std::string& pName, std::vector<std::unique_ptr<GameObject>>& pRoots) {
    auto& cache = SceneCache();
    auto it = cache.find(pName);
    const std::string path = "Scenes/" + pName;
    if (it == cache.end()) {
        auto file = Resources::FindFile(path, {".json"});
        if (!file) {
            Log::Errorf("scene '{}' is not in the content ({}.json)", pName, path);
            return false;
        }
        auto json = ReadContentJson(*file, path);
        if (!json) return false;
        CompileContext ctx;
        ctx.Where.File = path;
        std::vector<NodeRecipe> nodes;
        if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
            ctx.Fail("a scene file is {\"objects\": [...]}");
        } else {
            // Wrong keys and broken objects are gathered before giving up, so one attempt shows
            // the errors of the whole file.
            for (const auto& [key, value] : json->items())
                if (key != "objects") {
                    ctx.Where.Field = key;
                    ctx.Fail("a scene file has no key '" + key + "'");
                    ctx.Where.Field.clear();
                }
            for (const auto& node : (*json)["objects"]) {
                NodeRecipe recipe;
                ctx.Where.ObjectPath = NodeName(node);
                if (ContentBuilder::CompileNode(node, ctx, recipe)) nodes.push_back(std::move(recipe));
            }
        }
        // Nothing is cached for a failed scene, so the next attempt reads the file again.
        if (!ctx.Ok()) {
            ContentBuilder::Report("scene '" + pName + "' cannot be loaded:", ctx.Errors);
            return false;
        }
        it = cache.emplace(pName, std::move(nodes)).first;
    }
    // One context serves every root, since objects may refer to others under a different root.
    ResolveContext rc;
    for (const auto& node : it->second)
        pRoots.push_back(ContentBuilder::Build(node, rc));
    // The roots are listed after the last one is built and before Resolve, because a path such as
    // "../Door" from a root object is looked up in this list.
    for (const auto& root : pRoots)
        rc.SceneRoots.push_back(root.get());
    if (!ContentBuilder::Resolve(rc)) {
        ContentBuilder::Report("scene '" + pName + "' cannot be loaded:", rc.Errors);
        pRoots.clear();
        return false;
    }
    return true;
}

} // namespace

// Can be called again: the scene cache is emptied and the builder and build list are set anew.
void InstallContentLoaders() {
    Resources::RegisterLoader<Template>(LoadTemplate);
    Resources::RegisterLoader<TextAsset>(LoadText);
    Resources::RegisterLoader<Texture>(LoadTexture);
    Resources::RegisterLoader<Sprite>(LoadSprite);
    SceneCache().clear();
    // A function-local static is initialised once per process, so repeated calls do not add a
    // second listener. The listener drops compiled scenes together with the assets, since their
    // recipes hold copies of nested templates that would otherwise go stale.
    static const bool sListening = [] {
        Resources::AddCacheListener([] { SceneCache().clear(); });
        return true;
    }();
    (void)sListening;
    SceneManager::SetBuilder(BuildScene);
    std::vector<std::string> scenes;
    if (auto file = Resources::FindFile("Scenes/Build", {".json"})) {
        auto json = ReadContentJson(*file, "Scenes/Build");
        if (json && json->is_object() && json->contains("scenes") && (*json)["scenes"].is_array()) {
            const auto& names = (*json)["scenes"];
            for (size_t i = 0; i < names.size(); ++i) {
                // A wrong entry is logged and left out, which moves the later scenes up by one
                // place in the list.
                if (names[i].is_string())
                    scenes.push_back(names[i].get<std::string>());
                else
                    Log::Errorf("Scenes/Build: field 'scenes[{}]', expected a scene name, got {}", i,
                                JsonKind(names[i]));
            }
        } else if (json) {
            Log::Error("Scenes/Build: expected {\"scenes\": [\"Name\", ...]}");
        }
    }
    // Set in every case: without a usable build file the list is empty.
    SceneManager::SetBuildScenes(std::move(scenes));
}

} // namespace rk
