// Values read back from the preference store: another build, a hand-edited file or a damaged disk
// may leave any text where the game stored a list, a long or a date. The first byte picks the type
// the text is stored as, so int and float slots are read back as text and the other way round.
#include "FuzzSupport.h"

#include "foundation/DataManager.h"
#include "foundation/PrefKeys.h"
#include "progression/GameManager.h"
#include "sdkbridge/ZRBUtils.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rk::fuzz::QuietLog();
    rk::fuzz::SharedEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    if (pSize == 0) return 0;
    const uint8_t kind = pData[0] % 3;
    const std::string text = rk::fuzz::Text(pData + 1, pSize - 1);
    static constexpr std::string_view KEYS[] = {PrefKeys::UNLOCKED_ROLE_IDS,
                                                PrefKeys::CURRENT_LEVEL,
                                                PrefKeys::CURRENT_ROLE_ID,
                                                PrefKeys::CUR_UNLOCKED_ROLE_ID,
                                                PrefKeys::UNLOCK_PROGRESS,
                                                PrefKeys::SKIN_DISPLAY_INDEX,
                                                "FuzzLong",
                                                "Zorbel_FuzzDate"};
    for (std::string_view key : KEYS) {
        if (kind == 0)
            rk::PlayerPrefs::SetString(key, text);
        else if (kind == 1 && text.size() >= 4) {
            int32_t value = 0;
            std::memcpy(&value, text.data(), sizeof value);
            rk::PlayerPrefs::SetInt(key, value);
        } else if (text.size() >= 4) {
            float value = 0;
            std::memcpy(&value, text.data(), sizeof value);
            rk::PlayerPrefs::SetFloat(key, value);
        }
    }
    DataManager* data = DataManager::Instance();
    (void)data->GetList("FuzzLong");
    (void)data->GetLong("FuzzLong", 7);
    GameManager* game = GameManager::Instance();
    (void)game->UnlockedRoleIDs();
    (void)game->CurrentLevel();
    (void)game->CurrentRoleID();
    (void)game->NextUnlockedRoleID();
    (void)game->GetLevelTemplateName();
    (void)game->GetBossIconName();
    (void)Zorbel::ZRBUtils::ParseDateTime(text);
    (void)Zorbel::ZRBUtils::GetDateTimeFromStash("FuzzDate");
    rk::PlayerPrefs::Store().DeleteAll();
    return 0;
}
