/*
 * Holds the loaded text table and answers key lookups in the current language. GetLang finds the
 * item, asks LangIndex for the column and falls back to the key itself when there is no text. The
 * cached table is shared by all callers of Instance until Reset drops it.
 */
#include "foundation/LanguageConfig.h"

#include "foundation/ConfigLoad.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

std::shared_ptr<LanguageConfig> LanguageConfig::mInstance;

LanguageConfig* LanguageConfig::Instance() {
    if (mInstance == nullptr) {
        // Without the table every label shows its key, which is readable and never crashes.
        mInstance = LoadConfigOrDefaults<LanguageConfig>("LanguageConfig", "texts show their keys");
    }
    return mInstance.get();
}

void LanguageConfig::Reset() {
    mInstance.reset();
}

// Evaluated anew on each call, so a change of IsDebug, DebugLang or the reported system language
// shows in the next lookup.
int LanguageConfig::LangIndex() const {
    if (IsDebug) return static_cast<int>(DebugLang);
    switch (rk::Device::Language()) {
    case rk::SystemLanguage::Chinese:
    case rk::SystemLanguage::ChineseSimplified:
    case rk::SystemLanguage::ChineseTraditional:
        return static_cast<int>(LanguageType::Chinese);
    case rk::SystemLanguage::Japanese:
        return static_cast<int>(LanguageType::Japanese);
    default:
        return static_cast<int>(LanguageType::English);
    }
}

std::string LanguageConfig::GetLang(std::string_view pKey) const {
    // Linear scan in table order: with duplicate keys the first item wins, even if only a later
    // one has the needed text.
    for (const LanguageItem& item : Items) {
        if (item.Key != pKey) continue;
        const int index = LangIndex();
        // With two strings and a Japanese device, index 2 is not below size 2, so the warning is
        // logged and the key returned. An empty string that is present counts as text and is
        // returned as it is.
        if (index >= 0 && index < static_cast<int>(item.LangStr.size()))
            return item.LangStr[static_cast<size_t>(index)];
        // An item short of a language would index past its list; the key is the safe thing to show.
        rk::Log::Warningf("LanguageConfig: item '{}' has no text for language {}", item.Key, index);
        return std::string(pKey);
    }
    return std::string(pKey);
}

void RegisterLanguageConfigTypes() {
    auto& registry = rk::TypeRegistry::Instance();
    registry.Enum<LanguageConfig::LanguageType>("LanguageType",
                                                {{"Chinese", LanguageConfig::LanguageType::Chinese},
                                                 {"English", LanguageConfig::LanguageType::English},
                                                 {"Japanese", LanguageConfig::LanguageType::Japanese}});
    registry.Struct<LanguageConfig::LanguageItem>("LanguageItem")
        .Field("Key", &LanguageConfig::LanguageItem::Key)
        .Field("LangStr", &LanguageConfig::LanguageItem::LangStr);
    // DebugLang and Items use the enum and struct types registered above.
    rk::RegisterConfigAsset<LanguageConfig>("LanguageConfig")
        .Field("IsDebug", &LanguageConfig::IsDebug)
        .Field("DebugLang", &LanguageConfig::DebugLang)
        .Field("Items", &LanguageConfig::Items);
    rk::RequireConfigAsset("LanguageConfig", typeid(LanguageConfig));
}
