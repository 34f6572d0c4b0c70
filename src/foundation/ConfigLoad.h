#pragma once

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <string_view>

/// The configuration asset pName, or T's creation defaults when it is missing or broken. Every reader
/// takes a configuration for granted, so a bad file must not crash them: the defaults stand in and one
/// error line names the asset and pFallback, what the game does without it.
template <class T>
std::shared_ptr<T> LoadConfigOrDefaults(const std::string& pName, std::string_view pFallback) {
    if (std::shared_ptr<T> loaded = rk::Resources::Load<T>(pName)) return loaded;
    rk::Log::Errorf("{}: the configuration asset \"{}\" cannot be loaded; {}", pName, pName, pFallback);
    return std::make_shared<T>();
}
