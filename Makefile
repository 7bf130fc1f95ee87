# Front door of the project: make run, make test, make bench, make fuzz, make deps.
JOBS      ?= $(shell nproc 2>/dev/null || echo 4)
FUZZ_SECONDS ?= 30
BUILD     ?= build
RELEASE   := $(BUILD)/release
DEBUG     := $(BUILD)/debug
FUZZ      := $(BUILD)/fuzz
HOME_DIR  := $(abspath $(BUILD)/home)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
TEST_ENV  := SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DAUBEL_BACKEND=headless \
             ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps run test bench fuzz clean

all: $(RELEASE)/.configured
	cmake --build $(RELEASE) -j $(JOBS)

deps:
	@scripts/install-deps.sh

$(RELEASE)/.configured: | deps
	cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	@touch $@

$(DEBUG)/.configured: | deps
	cmake -S . -B $(DEBUG) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DDAUBEL_SANITIZE=ON
	@touch $@

# The program runs on the built-in data set (build/<type>/data) with a fresh settings folder that
# holds only the set's setup file, from the set's program folder.
run: deps $(RELEASE)/.configured
	cmake --build $(RELEASE) -j $(JOBS)
	@rm -rf $(HOME_DIR) && mkdir -p $(HOME_DIR) && cp $(RELEASE)/data/DAUBEL2.INI $(HOME_DIR)/
	cd $(RELEASE)/data/Program && DAUBEL_HOME=$(HOME_DIR) \
		DAUBEL_PROGRAM_FOLDER=$(abspath $(RELEASE))/data/Program $(abspath $(RELEASE))/shell/daubel

test: deps $(DEBUG)/.configured
	cmake --build $(DEBUG) -j $(JOBS)
	cd $(DEBUG) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps $(RELEASE)/.configured
	cmake --build $(RELEASE) -j $(JOBS) --target benchmarks
	@for b in $(RELEASE)/bench/bench_*; do echo "== $$b"; $$b; done

# Fuzzers: optimised with debug information, stopping at the first undefined behaviour, crash
# files kept under the build folder.
FUZZ_ENV  := UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAUBEL_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS) --target fuzzers
	@for f in $(FUZZ)/fuzz/fuzz_*; do n=$$(basename $$f); mkdir -p $(FUZZ)/corpus/$$n $(FUZZ)/artifacts/$$n; echo "== $$n"; $(FUZZ_ENV) $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(abspath $(FUZZ))/artifacts/$$n/ $(FUZZ)/corpus/$$n fuzz/corpus/$$n || exit 1; done

clean:
	rm -rf $(BUILD)
