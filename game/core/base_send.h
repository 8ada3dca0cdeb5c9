// The generic message registry: listeners per key in registration order, delivered from a
// snapshot so that changes during a dispatch never change that dispatch.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "game/core/broadcast.h"
#include "game/core/singleton.h"

namespace game {

template <class T, class K>
class BaseSend : public Singleton<K> {
public:
    void BaseRegisterMsg(T type, const BroadcastCallBack& callback) {
        auto& list = broadcastTable[type];
        if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
    }

    void BaseUnregisterMsg(T type, const BroadcastCallBack& callback) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        auto pos = std::find(list.begin(), list.end(), callback);
        if (pos != list.end()) list.erase(pos);
    }

    // Failures in a handler propagate to the caller and skip the remaining listeners.
    void BaseSendMsg(T type, const Args& objs) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        std::vector<BroadcastCallBack> snapshot = it->second;
        for (const auto& callback : snapshot) callback(objs);
    }

    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;
};

}  // namespace game
