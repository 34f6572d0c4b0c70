/*
 * Describes the tween types to the TypeRegistry singleton, each under a text name. Three enums go
 * in first as lists of name and value pairs, then the TweenPlayer component with its fields. The
 * Ease names come from EaseName, while the other two enums spell theirs out here, so a new
 * LoopType or TweenPlayerType value needs its own entry.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenPlayer.h"

namespace rk {

void RegisterTweenTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    std::vector<std::pair<std::string, Ease>> eases;
    // Casting the counter works only while the Ease values run from 0 without gaps, and a value
    // placed after OutElastic would not be registered.
    for (int i = 0; i <= static_cast<int>(Ease::OutElastic); ++i)
        eases.emplace_back(std::string(EaseName(static_cast<Ease>(i))), static_cast<Ease>(i));
    registry.Enum<Ease>("Ease", std::move(eases));
    registry.Enum<LoopType>(
        "LoopType",
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
    registry.Enum<TweenPlayerType>("TweenPlayerType", {{"Move", TweenPlayerType::Move},
                                                       {"LocalMove", TweenPlayerType::LocalMove},
                                                       {"Rotate", TweenPlayerType::Rotate},
                                                       {"LocalRotate", TweenPlayerType::LocalRotate},
                                                       {"Scale", TweenPlayerType::Scale},
                                                       {"Float", TweenPlayerType::Float}});
    // The strings are separate from the member pointers, so renaming a member leaves its
    // registered name as it was.
    registry.Component<TweenPlayer>("TweenPlayer")
        .Field("Type", &TweenPlayer::Type)
        .Field("Target", &TweenPlayer::Target)
        .Field("EndValue", &TweenPlayer::EndValue)
        .Field("Relative", &TweenPlayer::Relative)
        .Field("Duration", &TweenPlayer::Duration)
        .Field("Delay", &TweenPlayer::Delay)
        .Field("Ease", &TweenPlayer::Ease)
        .Field("Loops", &TweenPlayer::Loops)
        .Field("LoopType", &TweenPlayer::LoopType)
        .Field("Autoplay", &TweenPlayer::Autoplay)
        .Field("Unscaled", &TweenPlayer::Unscaled)
        .Field("Component", &TweenPlayer::Component)
        .Field("Property", &TweenPlayer::Property);
}

} // namespace rk
