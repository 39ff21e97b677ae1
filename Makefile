BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The libFuzzer targets and the sanitizer build live in build trees of their own.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 600
ASAN_DIR ?= build-asan
# What a packager builds: optimised, without the tests or the test control.
RELEASE_DIR ?= build-release
# The tests as a tree with the default options has them: without the test control.
NO_CONTROL_DIR ?= build-no-control

.PHONY: setup configure build run run-panel test bench clean fuzz-build fuzz-seeds fuzz test-asan release build-no-control

setup:
	scripts/setup.sh

# The tree of `make run` and `make test` has the test-only control compiled in
# (dormant unless asked for): the two-process test drives both roles with it.
$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DPANEL_TEST_CONTROL=ON $(CMAKE_FLAGS)

configure: setup $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/runner/Velmora_Touch

run-panel: build
	$(BUILD_DIR)/runner/Velmora_Touch --role=panel

test: configure
	@grep -qs '^PANEL_TEST_CONTROL:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DPANEL_TEST_CONTROL=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)

release: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

$(NO_CONTROL_DIR)/build.ninja:
	cmake -S . -B $(NO_CONTROL_DIR) -G Ninja -DPANEL_TEST_CONTROL=OFF $(CMAKE_FLAGS)

# Built only (CI reads its warnings): its tests are those of `make test` less
# the two that need the control, which skip here.
build-no-control: setup $(NO_CONTROL_DIR)/build.ninja
	cmake --build $(NO_CONTROL_DIR) -j $(JOBS)

$(FUZZ_DIR)/build.ninja:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DPANEL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 $(CMAKE_FLAGS)

# The clang tree takes minutes to build from cold, too long for every test
# run on two cores: the seed corpora are replayed here instead.
fuzz-build: setup $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-seeds: fuzz-build
	cd $(FUZZ_DIR) && ctest --output-on-failure -j $(JOBS)

# The seeds, then each target in turn for FUZZ_SECONDS; new inputs and
# findings stay in $(FUZZ_DIR)/runs/<target>/.
fuzz: fuzz-seeds
	@failed=; for seeds in fuzz/corpus/*/; do \
	  target=$$(basename $$seeds); echo "== fuzz_$$target for $(FUZZ_SECONDS) s"; \
	  fuzz/run_fuzzer.sh $(FUZZ_DIR)/fuzz/fuzz_$$target $$seeds $(FUZZ_SECONDS) $(FUZZ_DIR)/runs/$$target || failed="$$failed $$target"; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings in:$$failed (inputs under $(FUZZ_DIR)/runs/*/artifacts)"; exit 1; fi

# With the test control too, so that the two-process test runs checked as well.
$(ASAN_DIR)/build.ninja:
	cmake -S . -B $(ASAN_DIR) -G Ninja -DPANEL_SANITIZE=ON -DPANEL_TEST_CONTROL=ON $(CMAKE_FLAGS)

test-asan: setup $(ASAN_DIR)/build.ninja
	@grep -qs '^PANEL_TEST_CONTROL:BOOL=ON' $(ASAN_DIR)/CMakeCache.txt || cmake -S . -B $(ASAN_DIR) -DPANEL_TEST_CONTROL=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# BENCH_ARGS goes to Google Benchmark, e.g. --benchmark_filter=Startup.
BENCH_ARGS ?=
bench: build
	$(BUILD_DIR)/bench/panel_app_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(ASAN_DIR) $(RELEASE_DIR) $(NO_CONTROL_DIR)
