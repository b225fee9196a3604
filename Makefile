# The two commands README.md gives a new user, plus the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: deps play test test-fast test-tsan test-web web web-build bench fuzz build-dev build-release build-asan build-tsan build-fuzz format clean

deps:
	@bash scripts/install-deps

# A static pattern rule: make skips implicit rules for phony targets, so a
# plain build-% pattern would never run.
build-dev build-release build-asan build-tsan build-fuzz: build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

play: build-release
	@bash scripts/play

# The debug suite first, then the same suite under Address- and
# UndefinedBehaviorSanitizer, then ThreadSanitizer over the tests named
# "Threaded" (code with a second thread), then the browser build in headless
# Chromium. Each build starts once the suite before it has passed.
test: build-dev
	ctest --preset dev
	$(MAKE) --no-print-directory build-asan
	ctest --preset asan
	$(MAKE) --no-print-directory build-tsan
	ctest --preset tsan
	$(MAKE) --no-print-directory test-web

# The inner loop: the debug suite without the tests labelled "slow" (whole
# games and long simulations, named SLOW_...; see tests/CMakeLists.txt).
test-fast: build-dev
	ctest --preset dev --label-exclude slow

test-tsan: build-tsan
	ctest --preset tsan

# The browser build (build/web), served on the loopback; HOST=0.0.0.0 lets a
# phone on the same network reach it.
HOST ?= 127.0.0.1
PORT ?= 8080
web-build:
	@bash scripts/web-build

web: web-build
	node scripts/web-serve.mjs build/web --host $(HOST) --port $(PORT)

test-web: web-build
	@bash scripts/web-test

bench: build-release
	./build/release/bench/crown_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# Each libFuzzer target to FUZZ_RUNS executions (default a million) on FUZZ_JOBS
# workers (default 4), for at most FUZZ_SECONDS (default 300); see scripts/fuzz.
fuzz: build-fuzz
	@bash scripts/fuzz

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
