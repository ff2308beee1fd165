# Thin wrapper over CMake + Ninja. build/ is the optimized tree with debug info,
# build-check/ the sanitizer tree.
BUILD       ?= build
CHECK_BUILD ?= build-check
JOBS        ?= $(shell nproc)
PLAY_ARGS   ?=

.PHONY: all deps configure build play test bench check screenshots clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A window when a display exists, the headless autoplay run otherwise.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/drovenmark $(PLAY_ARGS); \
	else \
	  echo "make play: no display found; running the headless autoplay game instead"; \
	  $(BUILD)/drovenmark --headless --autoplay --levels 3 $(PLAY_ARGS); \
	fi

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-benchmarks $(BUILD)

check: deps
	@cmake -S . -B $(CHECK_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDROVENMARK_SANITIZE=ON -DDROVENMARK_BENCH=OFF >/dev/null
	@cmake --build $(CHECK_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(CHECK_BUILD) --output-on-failure -j $(JOBS)

screenshots: build
	@scripts/make-screenshots $(BUILD)

clean:
	rm -rf $(BUILD) $(CHECK_BUILD)
