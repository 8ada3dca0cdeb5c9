// What every record type of a reference table shares: its static map from int key to record
// and the look-up that logs a missing key. R names itself with kTypeName ("RefShop").
#pragma once

#include <map>
#include <string>

#include "engine/core/log.h"
#include "game/data/ref_base.h"

namespace game {

template <class R>
class RefRecord : public RefBase {
public:
    // Filled once at start-up and kept for the whole run; RefDataMgr's reset empties it.
    static inline std::map<int, R> cacheMap;

    // The record with this key, or none after logging "error <type> key:<key>".
    static const R* GetRef(int key) {
        const auto it = cacheMap.find(key);
        if (it != cacheMap.end()) return &it->second;
        engine::Log::Error("error " + std::string(R::kTypeName) + " key:" + std::to_string(key));
        return nullptr;
    }

protected:
    std::string_view FullName() const override { return R::kFullName; }
};

}  // namespace game
