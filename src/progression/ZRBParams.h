#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

/// The remote tuning parameters the game reads and the defaults that stand until the online
/// configuration says otherwise. Header-only so the SDK bridge can read it without linking progression.
class ZRBParams {
public:
    /// A default: a whole number or a text.
    using Value = std::variant<int, std::string>;
    /// One parameter: its key and its default.
    using Entry = std::pair<std::string, Value>;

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
