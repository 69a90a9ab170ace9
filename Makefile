# The README's two commands:
#   make run   install dependencies, build, prepare the demo program folder, start the game
#   make test  install dependencies, build, run the whole test suite
# Helpers: make build, make demo, make editor, make asan-test, make bench, make fuzz, make clean,
#   make build-cost (where the last builds' time went: scripts/build-cost.sh)
#   make soak  three mp_peer programs play the demo mission for SOAK_TICKS (default
#              20000) ticks at the game's own pace under a faulty transport with
#              the sync check (about four minutes); not part of make test or CI
#   make fuzz  builds the fuzz programs with clang (in build-fuzz/) and runs each for
#              FUZZ_SECONDS (default 60); FUZZ_TARGETS="a b" picks targets
#   make cross-check  builds session_run with clang at -O0 (in build-cross/) and plays
#              there a replay the main build (gcc, Release) recorded: every tick's digest
#              and checksum must agree. Not part of CI: it doubles the build.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CROSS_BUILD ?= build-cross
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
SOAK_TICKS ?= 20000
BUILD_TYPE ?= Release
GENERATOR  ?= Ninja

export CCACHE_BASEDIR  := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build demo run editor test asan-test soak bench fuzz cross-check build-cost clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD)

demo: build
	cmake --build $(BUILD) --target demo_data

run: demo
	cd $(BUILD)/demo && ./QuelOGL

editor: demo
	cd $(BUILD)/demo && ./qm_zudiveDIZ

# The demo program folder first: the tests that read it then run.
test: demo
	scripts/run-tests.sh $(BUILD)

asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQUEL_SANITIZE=ON -DQUEL_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD)
	scripts/run-tests.sh $(ASAN_BUILD)

soak: demo
	cd $(BUILD)/multiplayer/tests && QUEL_MISSION_SYNC_TICKS=$(SOAK_TICKS) ALSOFT_DRIVERS=null \
	  ./multiplayer_tests --gtest_filter=MultiplayerMissionSync.ThreePeersPlayTheDemoMissionUnderFaultsWithoutMismatch

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

fuzz:
	scripts/install-deps.sh --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DQUEL_FUZZ=ON -DQUEL_BENCHMARKS=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_all
	scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

cross-check: demo
	scripts/install-deps.sh --fuzz
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CROSS_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 -DQUEL_BENCHMARKS=OFF
	cmake --build $(CROSS_BUILD) --target session_run
	cmake -DPROGRAM=$(CURDIR)/$(BUILD)/tools/session_run -DREPLAY_PROGRAM=$(CURDIR)/$(CROSS_BUILD)/tools/session_run \
	  -DMISSION=DemoValley -DTICKS=5000 -DWORKDIR=$(CURDIR)/$(BUILD)/demo -DREPLAY=$(CURDIR)/$(CROSS_BUILD)/cross_check.replay \
	  -P tools/compare_replay.cmake

build-cost:
	scripts/build-cost.sh $(wildcard $(BUILD) $(ASAN_BUILD))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(CROSS_BUILD)
