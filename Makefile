# The README's commands. CMake does the real work; this file only strings the steps together.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_WEB  ?= build-web
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all bootstrap configure build test run run-player bench asan clean package package-check web web-test web-bench

all: build

bootstrap:
	@scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure

run: build
	@scripts/run.sh $(BUILD)

run-player: build
	@scripts/run.sh $(BUILD) player

# Debian packages (dorvak, dorvak-dev) in $(BUILD), by CPack.
package: build
	@cd $(BUILD) && cpack -G DEB

# The packages built, checked with lintian, installed with apt and run (root; CI does this).
package-check: build
	@scripts/package_check.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: bootstrap
	@cmake -S . -B $(BUILD_ASAN) -DDORVAK_SANITIZE=ON -DDORVAK_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	@cd $(BUILD_ASAN) && ctest -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB)

# The engine for browsers (Emscripten): dorvak.wasm beside the JavaScript module, the example page
# and package.json in $(BUILD_WEB), ready for npm publish.
web: bootstrap
	@emcmake cmake -S web -B $(BUILD_WEB) >/dev/null
	@cmake --build $(BUILD_WEB) -j $(JOBS)

# The web build in headless Chromium, against the native dvtool and demo songs.
web-test: web configure tests/web/node_modules/.package-lock.json
	@cmake --build $(BUILD) -j $(JOBS) --target dvtool dorvak_demo
	@cd tests/web && DORVAK_WEB=$(abspath $(BUILD_WEB)) DORVAK_BUILD=$(abspath $(BUILD)) \
	  node --test --test-concurrency=1 web.test.mjs

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	@cd tests/web && npm ci --no-audit --no-fund

# How fast the WebAssembly engine renders the demo against the native one.
web-bench: web configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench_sampler dorvak_demo
	@node bench/web/render_speed.mjs $(BUILD_WEB)/dorvak.wasm $(BUILD)

# The libFuzzer harnesses (clang, ASan+UBSan), each run for FUZZ_SECONDS on its seed corpus;
# new inputs go to $(BUILD_FUZZ)/work, the committed seeds in fuzz/corpus stay as they are.
BUILD_FUZZ   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS      := fuzz_wav fuzz_dvvoice fuzz_dvnoise fuzz_songfile fuzz_midi
# A harness stops at the first block as large as the engine's own limit on what a file may make
# it allocate (engine/base/memory_limit.h): blocks the engine accepts stay below it.
FUZZ_MALLOC_MB := $(shell sed -n 's/^constexpr int64_t ENGINE_BLOCK_MAX_MB = \([0-9]*\);.*/\1/p' engine/base/memory_limit.h)
.PHONY: fuzz
fuzz: bootstrap
	@test -n "$(FUZZ_MALLOC_MB)" || { echo "fuzz: ENGINE_BLOCK_MAX_MB not found in engine/base/memory_limit.h"; exit 1; }
	@cmake -S . -B $(BUILD_FUZZ) -DDORVAK_FUZZ=ON -DDORVAK_SANITIZE=ON -DBUILD_TESTING=OFF \
	  -DDORVAK_BENCH=OFF -DDORVAK_GUI=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  mkdir -p $(BUILD_FUZZ)/work/$$f; echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  $(BUILD_FUZZ)/fuzz/$$f $(BUILD_FUZZ)/work/$$f fuzz/corpus/$$f -max_total_time=$(FUZZ_SECONDS) \
	    -malloc_limit_mb=$(FUZZ_MALLOC_MB) -print_final_stats=1 -artifact_prefix=$(BUILD_FUZZ)/work/$$f- \
	    > $(BUILD_FUZZ)/work/$$f.log 2>&1 || { tail -40 $(BUILD_FUZZ)/work/$$f.log; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units)' $(BUILD_FUZZ)/work/$$f.log; \
	done
