# Quorridor: `make run` plays the game, `make test` runs every test under the sanitizers.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
ARGS ?=

export ASAN_OPTIONS ?= detect_leaks=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

# Extra cmake arguments for every configure step (the configure tests hide GoogleTest with them).
CMAKE_ARGS ?=

.PHONY: run game configure-game build configure test test-build configure-test bench levels fuzz clean \
  install package whole-game

run: game
	./$(BUILD)/quorridor $(ARGS)

# Only what the game needs, on a machine with only what `scripts/bootstrap` installs: no tests,
# benchmarks, level tools or JNI library are configured, and only the game is built.
game: configure-game
	cmake --build $(BUILD) -j$(JOBS) --target quorridor

configure-game:
	scripts/bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIDOR_BUILD_TESTS=OFF \
	  -DQUORRIDOR_BUILD_BENCH=OFF -DQUORRIDOR_BUILD_TOOLS=OFF -DQUORRIDOR_BUILD_JNI=OFF $(CMAKE_ARGS)

# Everything: the game, the tools, the benchmarks, and the tests where GoogleTest is installed.
build: configure
	cmake --build $(BUILD) -j$(JOBS)

configure:
	scripts/bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIDOR_BUILD_TESTS=AUTO \
	  -DQUORRIDOR_BUILD_BENCH=ON -DQUORRIDOR_BUILD_TOOLS=ON -DQUORRIDOR_BUILD_JNI=ON $(CMAKE_ARGS)

# The tests are asked for: without GoogleTest the configure step stops and says so.
test-build: configure-test
	cmake --build $(ASAN_BUILD) -j$(JOBS)

configure-test:
	scripts/bootstrap --test
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Asan -DQUORRIDOR_BUILD_TESTS=ON -DQUORRIDOR_BUILD_BENCH=OFF \
	  -DQUORRIDOR_BUILD_TOOLS=ON -DQUORRIDOR_BUILD_JNI=ON -DQUORRIDOR_WERROR=ON $(CMAKE_ARGS)

# Installs the game under PREFIX (DESTDIR in front of it for a staged install): the binary in bin,
# its Resources in share/quorridor, the desktop entry, icons, metainfo and manual page.
PREFIX ?= /usr/local
install: game
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of the game (installs under /usr), written into $(BUILD).
package: game
	cd $(BUILD) && cpack -G DEB

test: test-build
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS)

# The render benchmark needs a display; without one it runs under a virtual X server.
bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; \
	  if [ -z "$$DISPLAY" ]; then xvfb-run -a -s "-screen 0 2560x1600x24" $$b || exit 1; else $$b || exit 1; fi; done

# Assembles the level map and LEVELS.md from the level sources, draws the difficulty curve from their
# figures (docs/levels/difficulty.png; needs `scripts/bootstrap --assets`), then regenerates the
# built-in level table from the map.
levels:
	/usr/bin/python3 tools/levels/make_level_map.py --map --table
	/usr/bin/python3 tools/levels/difficulty.py
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIDOR_BUILD_TOOLS=ON
	cmake --build $(BUILD) -j$(JOBS) --target level_codegen
	./$(BUILD)/level_codegen --map Resources/LevelConfig/LevelConfig.tmx --out Classes/level/generated

# Writes tests/fixtures/replays/whole_game.txt, the whole game in one run (every level the built-in
# table holds from 1 without a gap), with the game built from this tree; run it after `make levels`.
whole-game:
	scripts/bootstrap
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS) --target quorridor
	GAME=$(BUILD)/quorridor /usr/bin/python3 tools/levels/whole_game.py

# A longer run of every fuzz target with clang's libFuzzer, FUZZ_SECONDS each (default 60). Each run
# starts from the committed corpus and keeps what it finds in $(FUZZ_BUILD)/corpus/<target>; a crash
# leaves its input in $(FUZZ_BUILD)/findings and stops make.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
fuzz:
	scripts/bootstrap --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DQUORRIDOR_FUZZ=ON -DQUORRIDOR_BUILD_TESTS=ON -DQUORRIDOR_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets
	@mkdir -p $(FUZZ_BUILD)/findings
	@for t in tests/fuzz/targets/*.cpp; do n=$$(basename $$t .cpp); echo "== $$n"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$n; \
	  ./$(FUZZ_BUILD)/tests/$$n -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(FUZZ_BUILD)/findings/$$n- \
	    $(FUZZ_BUILD)/corpus/$$n tests/fuzz/corpus/$$n || exit 1; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The art, fonts, atlases and sounds are built from tools/art and committed; players and CI need none
# of the tools. `assets-check` rebuilds into a scratch comparison and lists what is out of date.
.PHONY: assets assets-check
assets:
	scripts/bootstrap --assets
	/usr/bin/python3 tools/art/build_all.py --out Resources
	/usr/bin/python3 tools/art/icon.py --out Resources

assets-check:
	scripts/bootstrap --assets
	/usr/bin/python3 tools/art/build_all.py --out Resources --check
	/usr/bin/python3 tools/art/icon.py --out Resources --check
	/usr/bin/python3 tools/art/loudness.py Resources/sound
