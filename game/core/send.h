// The game's message bus: one process-wide registry keyed by SendType. Main thread only.
#pragma once

#include "game/core/base_send.h"
#include "game/core/send_type.h"

namespace game {

class Send : public BaseSend<SendType, Send> {
public:
    static void RegisterMsg(SendType type, const BroadcastCallBack& callback);
    static void UnregisterMsg(SendType type, const BroadcastCallBack& callback);
    // Every post is also written to the trace, when one is open.
    static void SendMsg(SendType type, const Args& objs = EmptyArgs());
};

// Listener for a method of this object: Listen(this, &PlayerMgr::OnCtrlDown).
template <class T>
BroadcastCallBack Listen(T* target, void (T::*method)(const Args&)) {
    return BroadcastCallBack(target, method);
}

}  // namespace game
