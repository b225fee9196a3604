# The two commands README.md gives a new user, plus the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: deps play test test-fast test-tsan bench build-dev build-release build-asan build-tsan format clean

deps:
	@bash scripts/install-deps

# A static pattern rule: make skips implicit rules for phony targets, so a
# plain build-% pattern would never run.
build-dev build-release build-asan build-tsan: build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

play: build-release
	@bash scripts/play

# The debug suite first, then the same suite under Address- and
# UndefinedBehaviorSanitizer, then ThreadSanitizer over the tests named
# "Threaded" (code with a second thread). Each build starts once the suite
# before it has passed.
test: build-dev
	ctest --preset dev
	$(MAKE) --no-print-directory build-asan
	ctest --preset asan
	$(MAKE) --no-print-directory build-tsan
	ctest --preset tsan

# The inner loop: the debug suite without the tests labelled "slow" (whole
# games and long simulations, listed in tests/CMakeLists.txt).
test-fast: build-dev
	ctest --preset dev --label-exclude slow

test-tsan: build-tsan
	ctest --preset tsan

bench: build-release
	./build/release/bench/crown_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
