# The two commands README.md gives a new user, plus the benchmarks.
JOBS ?= $(shell nproc)

.PHONY: deps play test bench build-dev build-release build-asan build-tsan format clean

deps:
	@bash scripts/install-deps

build-%: deps
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

play: build-release
	@bash scripts/play

# ThreadSanitizer runs the tests named "Threaded" (code with a second thread).
test: build-dev build-asan build-tsan
	ctest --preset dev
	ctest --preset asan
	ctest --preset tsan

test-tsan: build-tsan
	ctest --preset tsan

bench: build-release
	./build/release/bench/crown_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf build
