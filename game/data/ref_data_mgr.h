// Loads the reference tables at start-up, one after another, as delayed routines.
#pragma once

#include <map>

#include "engine/routine/routine.h"
#include "game/core/singleton.h"
#include "game/data/d2_table_mgr.h"
#include "game/data/local_asset_mgr.h"

namespace game {

template <class T>
class BaseRefDataMgr : public Singleton<T> {
public:
    // Table loads started and not yet finished.
    static inline int pendings = 0;

    // Loads the table of R's type into map; ends, a frame or more later, once every pending
    // load has finished.
    template <class K, RefRecordType R>
    static engine::Routine Co_LoadGeneric(std::map<K, R>& map) {
        ++pendings;
        Request(map);
        while (pendings > 0) co_await engine::NextFrame{};
    }

    // The same load without a routine; nothing waits for it.
    template <class K, RefRecordType R>
    static void LoadGeneric(std::map<K, R>& map) {
        engine::Log::Info("LoadTable:<" + D2TableMgr::TableNameOf(R::kTypeName) + "> start ...");
        Request(map);
    }

protected:
    ~BaseRefDataMgr() { pendings = 0; }

private:
    // Completes before it returns: the text is parsed and the map filled in the callback.
    template <class K, RefRecordType R>
    static void Request(std::map<K, R>& map) {
        Singleton<T>::Instance();  // the loader owns what it fills: its reset empties the maps
        LocalAssetMgr::Instance().Load_RefData(D2TableMgr::TableNameOf(R::kTypeName), [&map](const TextAsset* asset) {
            if (D2TableMgr::LoadByTable(map, D2TableMgr::LoadTable(asset, 2, 3))) --pendings;
        });
    }
};

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    // Its reset empties the record maps it loads, so that each test starts without tables.
    ~RefDataMgr();

    void InitBasic() {}
    // The start-up routine: loads sign, shop and task, in that order, each waited for.
    engine::Routine Init();
};

}  // namespace game
