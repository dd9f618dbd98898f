#include "services/SoundService.h"

#include "engine/audio/AudioEngine.h"
#include "frame/CommonConstant.h"
#include "frame/GlobalConstant.h"

const char* SoundService::getSoundEffectFile(SOUND_EFFECT effect) {
    switch (effect) {
        case SOUND_EFFECT::SFX_BUTTON_CLICK:
            return "btn_click.mp3";
        case SOUND_EFFECT::SFX_SELECT:
            return "sfx_select.mp3";
        case SOUND_EFFECT::SFX_BONUS:
            return "sfx_bonus.mp3";
        case SOUND_EFFECT::SFX_POPUP_CLOSE:
            return "sfx_popup_close.mp3";
        case SOUND_EFFECT::SFX_POPUP_OPEN:
            return "sfx_popup_open.mp3";
        case SOUND_EFFECT::SFX_PUSH_1:
            return "sfx_push1.mp3";
        case SOUND_EFFECT::SFX_PUSH_2:
            return "sfx_push2.mp3";
    }
    // Reached only by a value outside the cases above; playSoundEffect then plays nothing.
    return nullptr;
}

void SoundService::playSoundEffect(SOUND_EFFECT effect) {
    const char* file = getSoundEffectFile(effect);
    // This switch belongs to GlobalConstant, whereas playGameEffect reads the one in
    // CommonConstant.
    if (!GlobalConstant::isSoundOn || file == nullptr) return;
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

unsigned int SoundService::playGameEffect(const std::string& file, bool loop) {
    // 0 means that nothing was started; stopGameEffect ignores it, so callers can hand the result
    // back without a check.
    if (!CommonConstant::isSoundOn) return 0;
    return engine::AudioEngine::getInstance()->playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void SoundService::stopGameEffect(unsigned int id) {
    if (id == 0) return;
    engine::AudioEngine::getInstance()->stopEffect(id);
}

bool SoundService::isGameEffectLive(unsigned int id) {
    return id != 0 && engine::AudioEngine::getInstance()->getEffectState(id) != engine::EffectState::NONE;
}

void SoundService::playMusic(const std::string& file) {
    // The switch is read only when starting; turning it off later does not stop music from here.
    if (!CommonConstant::isMusicOn) return;
    engine::AudioEngine::getInstance()->playBackgroundMusic(file, true);
}
