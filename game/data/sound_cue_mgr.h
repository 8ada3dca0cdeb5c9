// The game's sound cues: one call per event, which picks the clip (variants, the fling's speed)
// and plays it through SettingsMgr, so the music switch gates every sound; hits also vibrate.
// Events already on the bus (hits, deaths, shots, the outcome) are heard through its handlers;
// the rest call the cue where they happen (docs/sound.md lists which event plays which cue).
#pragma once

#include <optional>

#include "engine/core/math.h"
#include "game/core/broadcast.h"
#include "game/core/game_state.h"
#include "game/core/singleton.h"
#include "game/data/settings_mgr.h"
#include "game/data/bullet_type.h"

namespace game {

class SoundCueMgr : public Singleton<SoundCueMgr> {
public:
    // A stroke's speed, in screen heights a second, from which the whoosh gets louder and longer.
    static constexpr float WHOOSH_MID = 1.5f;
    static constexpr float WHOOSH_FAST = 4.0f;
    // Real seconds between two whooshes: a stroke flings at every drag step.
    static constexpr float WHOOSH_GAP = 0.18f;

    // Registers the bus handlers (once; called at start-up).
    void Init();
    void InitMsg();
    void ClearMsg();
    // Decodes every cue's clip, the music too, so that no first play decodes one mid-battle.
    void PreloadClips();

    // The music of a game state: the menu's, the battle's, none after a battle.
    void OnGameState(GameState state);
    // The music switch changed: silence now, or start the current state's music again.
    void OnMusicSwitch();

    void Tap();
    // The glove flung by a drag step of `pixels` that the finger drew in `seconds` of the stroke.
    void Fling(float pixels, float seconds);
    void Punch();      // a fist lands
    void WeaponHit();  // a bat, plunger, axe or a trap's iron lands
    void KnockOut();
    void WeaponBreak();
    void PickUp();
    void Shot(BulletType type);
    void TrapHammer();  // the hammer or the bob swings
    void TrapSpikes();
    void SkillCircle();  // the three drawn-shape skills
    void SkillTriangle();
    void SkillTriangleDown();
    void Win();
    void Loss();

    // Bus handlers.
    void OnPlayerATK(const Args& args);
    void OnEnemyATK(const Args& args);
    void OnPlayerTrapATK(const Args& args);
    void OnDeath(const Args& args);
    void OnPlayerDeath(const Args& args);
    void OnGameWin(const Args& args);
    void OnGameLoss(const Args& args);
    void OnTryCreateBullet(const Args& args);
    void OnTrapCannonBullet(const Args& args);

private:
    void Play(SoundType type);
    // One impact a frame: a blow that posts a hit after calling its own cue is heard once.
    void Hit(SoundType first, int variants, bool vibrate);

    bool registered = false;
    std::optional<SoundType> music;  // the current state's music
    int nextPunch = 0;
    int nextWeaponHit = 0;
    long lastHitFrame = -1;
    float lastWhooshTime = -1000.0f;
    bool fighterDownHeard = false;  // this battle's knock-out of the fighter was heard
    bool lossHeard = false;         // and its loss sting
};

}  // namespace game
