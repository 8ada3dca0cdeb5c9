/*
 * Static front of the message bus: calls go to the one shared registry, and a post is traced
 * before it is delivered.
 */
#include "game/core/send.h"

#include "engine/core/any_json.h"
#include "engine/core/trace.h"

namespace game {

const Args& EmptyArgs() {
    static const Args empty;
    return empty;
}

void Send::RegisterMsg(SendType type, const BroadcastCallBack& callback) { Instance().BaseRegisterMsg(type, callback); }

void Send::UnregisterMsg(SendType type, const BroadcastCallBack& callback) {
    Instance().BaseUnregisterMsg(type, callback);
}

void Send::SendMsg(SendType type, const Args& objs) {
    // Arguments are converted to JSON only while tracing is on. Writing before delivery puts this
    // message ahead of those its handlers post.
    if (engine::Trace::Enabled()) {
        engine::Trace::Section traced;
        nlohmann::json args = nlohmann::json::array();
        for (const auto& a : objs) args.push_back(engine::AnyJson::ToJson(a));
        engine::Trace::Write("msg", {{"type", SendTypeName(type)}, {"args", std::move(args)}});
    }
    Instance().BaseSendMsg(type, objs);
}

}  // namespace game
