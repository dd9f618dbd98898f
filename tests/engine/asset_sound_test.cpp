// Every sound of the manifest is an Ogg Vorbis file that decodes through the audio engine on SDL's
// dummy driver, as long as the manifest says (the encoder pads nothing), and every looped sound and
// music track joins its end to its start without a click.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"

using namespace engine;

namespace {

struct SoundEntry {
    std::string name, kind;
    double seconds = 0;  // the tablet column's length ("0.08s")
};

std::vector<SoundEntry> manifestSounds() {
    std::ifstream in(std::string(QUORRIDOR_RESOURCES_DIR) + "/../tools/art/manifest.tsv");
    std::vector<SoundEntry> sounds;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, kind, skip, seconds;
        std::getline(fields, name, '\t');
        std::getline(fields, kind, '\t');
        for (int column = 0; column < 3; ++column)
            std::getline(fields, skip, '\t');  // atlas, folder, phone
        std::getline(fields, seconds, '\t');
        if (kind == "sound" || kind == "loop" || kind == "music")
            sounds.push_back({name, kind, std::strtod(seconds.c_str(), nullptr)});
    }
    return sounds;
}

constexpr int kRate = 22050;  // the rate the sound builder writes

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The mono samples SDL_mixer decodes from `path` with the device opened at the files' own rate, so
// nothing is resampled; empty when it does not decode.
std::vector<int16_t> decodedSamples(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) return {};
    std::vector<int16_t> samples(chunk->alen / 2);
    std::memcpy(samples.data(), chunk->abuf, samples.size() * 2);
    Mix_FreeChunk(chunk);
    return samples;
}

class AssetSoundTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // No sound card needed: SDL's dummy driver still decodes and mixes every file.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        FileUtils::getInstance()->setResourceRoot(QUORRIDOR_RESOURCES_DIR);
        FileUtils::getInstance()->setSearchPaths({"sound"});
    }
};

TEST_F(AssetSoundTest, EverySoundDecodesAndEveryLoopJoinsWithoutAJump) {
    std::vector<SoundEntry> sounds = manifestSounds();
    ASSERT_GT(sounds.size(), 20u) << "the manifest lists the game's sounds";
    std::vector<std::pair<SoundEntry, std::string>> shipped;
    {
        auto mixer = MixerAudioBackend::create();
        ASSERT_NE(mixer, nullptr);
        for (const SoundEntry& s : sounds) {
            SCOPED_TRACE(s.name);
            std::string path = AudioEngine::resolveSoundFile(s.name);
            ASSERT_TRUE(endsWith(path, ".ogg")) << "served by " << path;
            const std::string pcm = path.substr(0, path.size() - 4) + ".wav";
            EXPECT_FALSE(FileUtils::isRegularFile(pcm)) << "a PCM copy ships beside it";
            if (s.kind == "music") {
                EXPECT_TRUE(mixer->preloadMusic(path));
            } else {
                EXPECT_TRUE(mixer->preloadEffect(path));
            }
            shipped.emplace_back(s, path);
        }
    }

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    for (const auto& [s, path] : shipped) {
        SCOPED_TRACE(s.name);
        std::vector<int16_t> samples = decodedSamples(path);
        ASSERT_FALSE(samples.empty()) << "does not decode";
        ASSERT_GT(s.seconds, 0.0);
        // Vorbis works in blocks, but the last page's position trims the padding: every sample the
        // builder wrote, and not one more, or a loop would gain a gap of silence at its seam.
        // (The builder rounds half samples to even, as std::nearbyint does.)
        EXPECT_EQ(samples.size(), size_t(std::nearbyint(s.seconds * kRate)));
        if (s.kind == "sound") continue;
        // A loop's last sample leads into its first: the step between them is no larger than the
        // largest step inside the sound (plus a little), so the seam does not click.
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(int(samples[i]) - int(samples[i - 1])));
        int seam = std::abs(int(samples.front()) - int(samples.back()));
        EXPECT_LE(seam, largestStep + 64);
        EXPECT_LT(seam, 4000);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
