// What a battle first uses mid-fight, loaded at start-up behind the loading window: every sound
// cue's clip, the templates of the bullets, the effects, the stroke's line and the fighters, and
// the materials their clones ask for; the battle and game-over windows with the sprites they
// show, and every arena's template, so opening a battle or changing arenas reads no file either.
// A first use then only clones or plays. Makes no scene object and draws no random number, so a
// run's trace is the same with it or without.
#pragma once

namespace game {

void PreloadBattleAssets();

}  // namespace game
