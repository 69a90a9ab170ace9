# The README's two commands:
#   make run   install dependencies, build, prepare the demo program folder, start the game
#   make test  install dependencies, build, run the whole test suite
# Helpers: make build, make demo, make editor, make asan-test, make bench, make clean

BUILD      ?= build
ASAN_BUILD ?= build-asan
BUILD_TYPE ?= Release
GENERATOR  ?= Ninja

export CCACHE_BASEDIR  := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build demo run editor test asan-test bench clean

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
