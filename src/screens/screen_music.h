// The music that goes with a screen: the menus play the menu module, the game screen the game's.
#pragma once

class MusicModule;

// Starts the module alone (every other module stops) at the live options' music volume. The mixer
// takes it while sound is paused too, so it is the one heard once sound is switched on.
void PlayScreenMusic(const MusicModule& music);
