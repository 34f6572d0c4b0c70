#pragma once

#include "platform/core/Object.h"

#include <algorithm>
#include <memory>
#include <vector>

/// The members of one group of markers or detectors: every member holds the same list.
template <class T>
using HitGroup = std::shared_ptr<std::vector<rk::Ref<T>>>;

/// The joining rule both kinds share: pGroup (or, when there is none, a new group) with pMember in
/// it exactly once.
template <class T>
HitGroup<T> JoinHitGroup(HitGroup<T> pGroup, T* pMember) {
    if (pGroup == nullptr) pGroup = std::make_shared<std::vector<rk::Ref<T>>>();
    if (std::find(pGroup->begin(), pGroup->end(), pMember) == pGroup->end()) pGroup->emplace_back(pMember);
    return pGroup;
}
