#pragma once

#include "sdkbridge/ZRBBridgeConfig.h"

#include <string>
#include <vector>

/// The remote tuning parameters the game reads and the defaults that stand until the online
/// configuration says otherwise. The start-up hands the table to the bridge before the SDK starts.
class ZRBParams {
public:
    /// A default: a whole number or a text.
    using Value = Zorbel::ZRBParamValue;
    /// One parameter: its key and its default.
    using Entry = Zorbel::ZRBParamEntry;

    /// Every parameter with its default, in declaration order.
    static const std::vector<Entry>& OnlineParamDic() {
        // Booleans are stored as 0/1 because the typed default getters read the text as a number.
        static const std::vector<Entry> sDic = {
            {"LockEnemy", Value(0)},
            {"BulletTime", Value(0)},
            {"SkinIDList", Value(std::string("8,5,11,12,13,10,14,2,6,1,7,9,4,3"))},
        };
        return sDic;
    }
};
