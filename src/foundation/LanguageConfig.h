#pragma once

#include "platform/assets/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The keyed text table of the game in its three languages, loaded from the asset "LanguageConfig".
class LanguageConfig : public rk::Asset {
public:
    /// The language of an entry; the value is the index into every text and picture list.
    enum class LanguageType : int32_t { Chinese = 0, English = 1, Japanese = 2 };

    /// One keyed text, one string per language in LanguageType order.
    struct LanguageItem {
        std::string Key;
        std::vector<std::string> LangStr;
    };

    /// Use DebugLang instead of the system language.
    bool IsDebug = false;
    /// The language forced in debug mode.
    LanguageType DebugLang = LanguageType::Chinese;
    /// The text table.
    std::vector<LanguageItem> Items;

    /// The loaded asset, loaded on first use.
    static LanguageConfig* Instance();
    /// Forgets the loaded asset (tests).
    static void Reset();

    /// The current language index: the debug language, else Chinese (0) for any Chinese system
    /// language, Japanese (2), and English (1) for everything else.
    int LangIndex() const;
    /// The text of pKey in the current language; pKey itself when the table has no such item.
    std::string GetLang(std::string_view pKey) const;

private:
    static std::shared_ptr<LanguageConfig> mInstance;
};

/// Registers LanguageConfig as a configuration asset.
void RegisterLanguageConfigTypes();
