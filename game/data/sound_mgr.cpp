/*
 * Plays named clips through two audio sources on child objects, one looping for music and one for
 * overlapping sounds. A request first loads its clip through LocalAssetMgr and then makes sure the
 * sources exist, so it may come before Start. The repeat guard covers one-shot sounds but not
 * music.
 */
#include "game/data/sound_mgr.h"

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "game/data/local_asset_mgr.h"

namespace game {

REGISTER_COMPONENT(SoundMgr).Field("playCD", &SoundMgr::playCD);

namespace {
engine::AudioSource* MakeSource(engine::GameObject& owner, const char* name) {
    engine::GameObject* go = owner.scene().CreateObject(name, &owner.transform());
    return go->AddComponent<engine::AudioSource>();
}
}  // namespace

void SoundMgr::Start() { EnsureSources(); }

void SoundMgr::EnsureSources() {
    // Tested separately for each source, so Start keeps one that an earlier request created.
    if (!bgSource) {
        engine::AudioSource* bg = MakeSource(gameObject(), "musicBg");
        bg->loop = true;
        bgSource = bg;
    }
    if (!soundSource) soundSource = MakeSource(gameObject(), "soundGo");
}

void SoundMgr::PlayMusic(const std::string& _name) {
    auto clip = LocalAssetMgr::Instance().Load_Music(_name);
    if (!clip) return;
    EnsureSources();
    bgSource->clip = clip;
    bgSource->loop = true;
    bgSource->Play();
    engine::Trace::Write("sound", {{"name", _name}});
}

void SoundMgr::StopMusic() {
    if (engine::AudioSource* bg = bgSource.get()) bg->Stop();
}

void SoundMgr::PlaySound(const std::string& _name) {
    float now = engine::Time::time();
    // With playCD at 0.1, a play at 2.00 s blocks one at 2.05 s and allows one at 2.15 s. find
    // adds no entry, so a first play is not measured against a default time of 0.
    if (auto it = playRecord.find(_name); it != playRecord.end() && now - it->second < playCD) return;
    // Noted before loading, so requests for a missing clip are held back too.
    playRecord[_name] = now;
    auto clip = LocalAssetMgr::Instance().Load_Music(_name);
    if (!clip) return;
    EnsureSources();
    soundSource->PlayOneShot(clip);
    engine::Trace::Write("sound", {{"name", _name}});
}

float SoundMgr::GetMusicLength() const {
    const engine::AudioSource* bg = bgSource.get();
    return bg && bg->clip ? bg->clip->length() : 0.0f;
}

void SoundMgr::SetMusicVol(float vol, bool close) {
    EnsureSources();
    // close sets the volume to 0 without stopping the clip, and vol is not remembered, so unmuting
    // must pass it again.
    bgSource->SetVolume(close ? 0.0f : vol);
}

void SoundMgr::SetSoundVo(float vol, bool close) {
    EnsureSources();
    soundSource->SetVolume(close ? 0.0f : vol);
}

}  // namespace game
