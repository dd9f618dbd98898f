// The level code generator: reads the level map and writes the built-in level table's two source
// texts (the declarations included in LevelData's class, the definitions included in LevelData.cpp).
//
//   level_codegen --out Classes/level/generated [--map Resources/LevelConfig/LevelConfig.tmx]

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Ref.h"
#include "level/MapParser.h"

namespace {
constexpr const char* kDeclarationsFile = "LevelDataDeclarations.inc";
constexpr const char* kDefinitionsFile = "LevelDataDefinitions.inc";

int usage() {
    std::fprintf(stderr, "usage: level_codegen --out DIR [--map FILE.tmx]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string map = "Resources/LevelConfig/LevelConfig.tmx";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--map") == 0 && i + 1 < argc) {
            map = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    int status = 0;
    auto* parser = new MapParser(map.c_str());
    parser->setOutputFolder(out);
    if (!parser->isLoaded() || !parser->writeToCodeFile(kDeclarationsFile, kDefinitionsFile)) {
        status = 1;
    } else if (size_t problems = parser->getProblemCount()) {
        // The table is written (every refused value stands at what the developer build uses too),
        // but the map needs mending: say so and fail the build step.
        std::fprintf(stderr, "level_codegen: %s: %zu problem(s) in the map, listed above\n", map.c_str(),
                     problems);
        status = 1;
    }
    parser->release();
    engine::AutoreleasePool::getInstance()->drain();
    return status;
}
