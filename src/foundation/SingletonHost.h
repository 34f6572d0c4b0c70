#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/vec3.hpp>

#include <string>

/// Creates the host of a process-wide singleton: a fresh object named pName at the origin with unit
/// scale that survives scene loads, with a new T on it. The host is inactive while T is attached and
/// pSlot is filled before activation runs T's creation hook, so a hook that reads its own Instance gets
/// this component instead of recursing into a second host. Null when no engine is running.
template <class T>
T* CreateSingletonHost(const std::string& pName, rk::Ref<T>& pSlot) {
    rk::GameObject* host = rk::GameObject::Create(pName);
    if (host == nullptr) return nullptr;
    rk::Object::DontDestroyOnLoad(host);
    rk::Transform* pose = host->transform();
    pose->SetLocalPosition(glm::vec3(0.f));
    pose->SetLocalEulerAngles(glm::vec3(0.f));
    pose->SetLocalScale(glm::vec3(1.f));
    host->SetActive(false);
    pSlot = host->AddComponent<T>();
    host->SetActive(true);
    return pSlot.Get();
}
