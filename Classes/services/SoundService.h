#pragma once
// The game's sounds over the engine's audio engine: the numbered interface sounds of the message
// boxes and push messages, game effects behind the player's sound switch, and looping music. Every
// effect is played at pitch 1, pan 0 and gain 1, once unless asked to loop (the running man's
// running, breathing and ladder sounds loop until he stops them by their play id).
//
// GameUtils::playSoundEffect forwards here.

#include <string>

// The interface sounds that playSoundEffect plays by number.
enum class SOUND_EFFECT : int {
    SFX_BUTTON_CLICK = 1,
    SFX_SELECT = 2,
    SFX_BONUS = 3,
    SFX_POPUP_CLOSE = 4,
    SFX_POPUP_OPEN = 5,
    SFX_PUSH_1 = 6,
    SFX_PUSH_2 = 7,
};

class SoundService {
public:
    // The file of an interface sound, or null for a number outside 1 to 7.
    static const char* getSoundEffectFile(SOUND_EFFECT effect);
    // Plays the interface sound once when the frame's switch GlobalConstant::isSoundOn is on (nothing
    // turns it off, so message boxes and push messages sound whatever the player's switch says);
    // other numbers play nothing.
    static void playSoundEffect(SOUND_EFFECT effect);
    // Plays a game effect when the player's sound switch is on, once or, with `loop`, until it is
    // stopped; its play id, 0 when nothing plays (switch off, an empty name, a missing file).
    static unsigned int playGameEffect(const std::string& file, bool loop = false);
    // Stops the effect of that play id (a looped one included); 0 and ids that ended are skipped.
    static void stopGameEffect(unsigned int id);
    // True while the effect of that play id plays or is paused; false for 0 and for an id that
    // ended or was stopped (by id or with every effect).
    static bool isGameEffectLive(unsigned int id);
    // Starts looping music when the player's music switch is on.
    static void playMusic(const std::string& file);
};
