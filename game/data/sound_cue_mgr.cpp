/*
 * Turns game events into clip choices. InitMsg subscribes the bus handlers, which end in the same
 * cues that other code calls directly, and the cues pass their clip to SettingsMgr. The current
 * state's music is remembered so that the switch can bring it back, while the last hit frame, the
 * last whoosh time and two battle flags thin out repeated events. OnGameState must be told of each
 * new battle, because that is what clears the flags.
 */
#include "game/data/sound_cue_mgr.h"

#include <any>

#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "game/core/send.h"
#include "game/data/local_asset_mgr.h"

namespace game {
namespace {

// Works only while the variants of a sound have consecutive enum values. index counts from 0
// although the names count from 1: Whoosh_1 is 1, so index 2 gives 3, Whoosh_3.
SoundType Variant(SoundType first, int index) { return static_cast<SoundType>(static_cast<int>(first) + index); }

// The bullet type a shot message carries first; a message of another shape is not a shot.
BulletType ShotType(const Args& args) {
    if (args.empty()) return BulletType::None;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a foreign
    // first argument becomes None, which Shot leaves silent.
    const BulletType* type = std::any_cast<BulletType>(&args[0]);
    return type ? *type : BulletType::None;
}

}  // namespace

void SoundCueMgr::Init() { InitMsg(); }

void SoundCueMgr::InitMsg() {
    // Makes a repeated call do nothing, so no handler is registered twice.
    if (registered) return;
    registered = true;
    Send::RegisterMsg(SendType::PlayerATK, Listen(this, &SoundCueMgr::OnPlayerATK));
    Send::RegisterMsg(SendType::EnemyATK, Listen(this, &SoundCueMgr::OnEnemyATK));
    Send::RegisterMsg(SendType::PlayerTrapATK, Listen(this, &SoundCueMgr::OnPlayerTrapATK));
    Send::RegisterMsg(SendType::EnemyDeath, Listen(this, &SoundCueMgr::OnDeath));
    Send::RegisterMsg(SendType::PlayerDeath, Listen(this, &SoundCueMgr::OnPlayerDeath));
    Send::RegisterMsg(SendType::GameWin, Listen(this, &SoundCueMgr::OnGameWin));
    Send::RegisterMsg(SendType::GameLoss, Listen(this, &SoundCueMgr::OnGameLoss));
    Send::RegisterMsg(SendType::TryCreateBullet, Listen(this, &SoundCueMgr::OnTryCreateBullet));
    Send::RegisterMsg(SendType::TryCreatePlayerBullet, Listen(this, &SoundCueMgr::OnTryCreateBullet));
    Send::RegisterMsg(SendType::CreateTrapCannonBullet, Listen(this, &SoundCueMgr::OnTrapCannonBullet));
}

void SoundCueMgr::ClearMsg() {
    // Lets a later InitMsg subscribe again. The lines below mirror InitMsg pair by pair, so a
    // message added there needs its counterpart here.
    registered = false;
    Send::UnregisterMsg(SendType::PlayerATK, Listen(this, &SoundCueMgr::OnPlayerATK));
    Send::UnregisterMsg(SendType::EnemyATK, Listen(this, &SoundCueMgr::OnEnemyATK));
    Send::UnregisterMsg(SendType::PlayerTrapATK, Listen(this, &SoundCueMgr::OnPlayerTrapATK));
    Send::UnregisterMsg(SendType::EnemyDeath, Listen(this, &SoundCueMgr::OnDeath));
    Send::UnregisterMsg(SendType::PlayerDeath, Listen(this, &SoundCueMgr::OnPlayerDeath));
    Send::UnregisterMsg(SendType::GameWin, Listen(this, &SoundCueMgr::OnGameWin));
    Send::UnregisterMsg(SendType::GameLoss, Listen(this, &SoundCueMgr::OnGameLoss));
    Send::UnregisterMsg(SendType::TryCreateBullet, Listen(this, &SoundCueMgr::OnTryCreateBullet));
    Send::UnregisterMsg(SendType::TryCreatePlayerBullet, Listen(this, &SoundCueMgr::OnTryCreateBullet));
    Send::UnregisterMsg(SendType::CreateTrapCannonBullet, Listen(this, &SoundCueMgr::OnTrapCannonBullet));
}

void SoundCueMgr::PreloadClips() {
    // Walks the enum's name table, so a new sound is preloaded once it has an entry there.
    for (const auto& [type, name] : engine::EnumText<SoundType>::kValues) LocalAssetMgr::Instance().Preload_Music(std::string(name));
}

void SoundCueMgr::Play(SoundType type) { SettingsMgr::Instance().PlaySound(type); }

void SoundCueMgr::OnGameState(GameState state) {
    // Cleared on entering a battle and not on leaving one, so deaths still being reported after
    // the battle stay silent.
    if (state == GameState::Battle) fighterDownHeard = lossHeard = false;
    switch (state) {
        case GameState::Main: music = SoundType::MusicMenu; break;
        case GameState::Battle: music = SoundType::MusicBattle; break;
        case GameState::GameOver: music.reset(); break;  // the sting stands alone
        // Other states return before the switch check, so the music already playing carries on
        // without a restart.
        default: return;
    }
    OnMusicSwitch();
}

void SoundCueMgr::OnMusicSwitch() {
    SettingsMgr& settings = SettingsMgr::Instance();
    // With the switch off, PlaySound would merely return and leave the old music running, hence
    // the explicit stop. An empty music, as after a battle, takes the same path.
    if (music && settings.OpenMusic()) settings.PlaySound(*music, true);
    else settings.StopMusic();
}

void SoundCueMgr::Tap() { Play(SoundType::Tap); }

void SoundCueMgr::Fling(float pixels, float seconds) {
    float now = engine::Time::realtimeSinceStartup();
    // A skipped step does not touch lastWhooshTime, so a steady drag keeps whooshing at intervals
    // instead of pushing the next one back forever.
    if (now - lastWhooshTime < WHOOSH_GAP) return;
    // Dividing by the screen height makes the thresholds independent of resolution: 300 pixels in
    // 0.1 s on a screen 1000 high is 3 heights a second, level 1, Whoosh_2. A duration of zero
    // counts as speed 0.
    float speed = seconds > 0 ? pixels / seconds / static_cast<float>(engine::Screen::height()) : 0.0f;
    lastWhooshTime = now;
    int level = speed >= WHOOSH_FAST ? 2 : speed >= WHOOSH_MID ? 1 : 0;
    Play(Variant(SoundType::Whoosh_1, level));
}

void SoundCueMgr::Hit(SoundType first, int variants, bool vibrate) {
    long frame = engine::Time::frameCount();
    // Fists and weapons share this frame number, so the first impact of a frame wins, and a later
    // one neither sounds, vibrates nor advances its variant.
    if (frame == lastHitFrame) return;
    lastHitFrame = frame;
    // A reference, so the step below is kept for the next hit. Each family rotates by itself:
    // punches go Punch_1, Punch_2, Punch_3, Punch_1.
    int& next = first == SoundType::Punch_1 ? nextPunch : nextWeaponHit;
    Play(Variant(first, next));
    next = (next + 1) % variants;
    // Vibration has its own switch, so a hit can pulse while sound is off.
    if (vibrate) SettingsMgr::Instance().PlayVibrate();
}

void SoundCueMgr::Punch() { Hit(SoundType::Punch_1, 3, true); }
// The count must match the numbered variants in the enum: a 3 here would run past WeaponHit_2 into
// KnockOut.
void SoundCueMgr::WeaponHit() { Hit(SoundType::WeaponHit_1, 2, true); }
void SoundCueMgr::KnockOut() { Play(SoundType::KnockOut); }
void SoundCueMgr::WeaponBreak() { Play(SoundType::WeaponBreak); }
void SoundCueMgr::PickUp() { Play(SoundType::PickUp); }

void SoundCueMgr::Shot(BulletType type) {
    switch (type) {
        case BulletType::Gun: Play(SoundType::Gunshot); break;
        case BulletType::Arrow: Play(SoundType::Arrow); break;
        case BulletType::Cannon: Play(SoundType::Cannon); break;
        case BulletType::None: break;
    }
}

void SoundCueMgr::TrapHammer() { Play(SoundType::TrapHammer); }
void SoundCueMgr::TrapSpikes() { Play(SoundType::TrapSpikes); }

void SoundCueMgr::SkillCircle() { Play(SoundType::SkillCircle); }
void SoundCueMgr::SkillTriangle() { Play(SoundType::SkillTriangle); }
void SoundCueMgr::SkillTriangleDown() { Play(SoundType::SkillTriangleDown); }

void SoundCueMgr::Win() { Play(SoundType::Win); }
void SoundCueMgr::Loss() { Play(SoundType::Loss); }

void SoundCueMgr::OnPlayerATK(const Args&) { Punch(); }
void SoundCueMgr::OnEnemyATK(const Args&) { Punch(); }
// A trap's blow lands on an enemy, away from the player's hands: no vibration.
void SoundCueMgr::OnPlayerTrapATK(const Args&) { Hit(SoundType::WeaponHit_1, 2, false); }
// Has no battle flag, unlike the player's death, because several enemies may fall in one battle.
void SoundCueMgr::OnDeath(const Args&) { KnockOut(); }
void SoundCueMgr::OnGameWin(const Args&) { Win(); }
// A fallen fighter reports its death, and so the loss, every frame until the restart: one
// knock-out and one sting a battle.
void SoundCueMgr::OnPlayerDeath(const Args&) {
    if (fighterDownHeard) return;
    fighterDownHeard = true;
    KnockOut();
}
void SoundCueMgr::OnGameLoss(const Args&) {
    if (lossHeard) return;
    lossHeard = true;
    Loss();
}
void SoundCueMgr::OnTryCreateBullet(const Args& args) { Shot(ShotType(args)); }
void SoundCueMgr::OnTrapCannonBullet(const Args&) { Shot(BulletType::Cannon); }

}  // namespace game
