// Every sound of the manifest decodes through the audio engine on SDL's dummy driver, and every
// looped sound and music track joins its end to its start without a click.

#include <gtest/gtest.h>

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
};

std::vector<SoundEntry> manifestSounds() {
    std::ifstream in(std::string(QUORRIDOR_RESOURCES_DIR) + "/../tools/art/manifest.tsv");
    std::vector<SoundEntry> sounds;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, kind;
        std::getline(fields, name, '\t');
        std::getline(fields, kind, '\t');
        if (kind == "sound" || kind == "loop" || kind == "music") sounds.push_back({name, kind});
    }
    return sounds;
}

// The 16-bit mono samples of a canonical WAV file, or empty.
std::vector<int16_t> wavSamples(const std::string& path) {
    std::string bytes;
    if (!FileUtils::readFile(path, bytes) || bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return {};
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + pos + 4, 4);
        if (bytes.compare(pos, 4, "data") == 0 && pos + 8 + size <= bytes.size()) {
            std::vector<int16_t> samples(size / 2);
            std::memcpy(samples.data(), bytes.data() + pos + 8, samples.size() * 2);
            return samples;
        }
        pos += 8 + size + (size & 1);
    }
    return {};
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
    auto mixer = MixerAudioBackend::create();
    ASSERT_NE(mixer, nullptr);
    for (const SoundEntry& s : sounds) {
        SCOPED_TRACE(s.name);
        std::string path = AudioEngine::resolveSoundFile(s.name);
        ASSERT_FALSE(path.empty());
        if (s.kind == "music") {
            EXPECT_TRUE(mixer->preloadMusic(path));
        } else {
            EXPECT_TRUE(mixer->preloadEffect(path));
        }
        if (s.kind == "sound") continue;
        std::vector<int16_t> samples = wavSamples(path);
        ASSERT_GT(samples.size(), 100u);
        // A loop's last sample leads into its first: the step between them is no larger than the
        // largest step inside the sound (plus a little), so the seam does not click.
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(int(samples[i]) - int(samples[i - 1])));
        int seam = std::abs(int(samples.front()) - int(samples.back()));
        EXPECT_LE(seam, largestStep + 64);
        EXPECT_LT(seam, 4000);
    }
}

}  // namespace
