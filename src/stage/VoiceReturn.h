// The battle-start voice of the party screens' OK, and the wait for it
// before the screen returns.
#pragma once

#include <cstdint>

class CVoicePlayer;

// The character whose battle-start voice speaks: of characters 0..3 in the
// battle, the one with the highest affection (registers 1101 + character,
// the lowest-numbered on a tie); -1 for none. `variant` gets 1 once the
// story has reached its later half (registers 1140 and 1130).
int BattleStartVoiceCharacter(int* variant);
// Names and plays that voice in `voice` (nothing when none speaks); the
// character, or -1.
int PlayBattleStartVoice(CVoicePlayer& voice);

// "Wait for the voice, then return": once the screen is left (OK of the
// battle preparation), it returns when the voice has ended; a left click
// cuts the voice short.
class CVoiceReturn {
public:
    // Plays the battle-start voice and starts waiting.
    void Begin(CVoicePlayer& voice);
    void Cut();
    // True once, when the voice is over: the caller requests its return.
    bool Due();
    bool Waiting() const { return leaving != 0; }

    int32_t leaving = 0;
    int32_t returned = 0;
    CVoicePlayer* voice = nullptr;
};
