#pragma once
// Entry points that feed one arbitrary input to a part of the game that reads
// outside data. Each returns 0 and aborts on a broken promise (a crash, a hang
// or a wrong result is what the fuzzer looks for). libFuzzer calls them from
// LibFuzzerMain.cpp; the replay test calls them with every file kept under
// tests/fuzz/corpus/ and tests/fuzz/crashes/.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace crown::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// A scene file, optionally followed by prefab files, each after a line
// "=== NAME" (prefabs/NAME.json); loaded by `crownrun sim` and run for a few frames.
int fuzzScene(const std::uint8_t* data, std::size_t size);
// An animation controller, run by an Animator with every parameter stirred.
int fuzzController(const std::uint8_t* data, std::size_t size);
// A `sim --input` timeline, played through the input system.
int fuzzTimeline(const std::uint8_t* data, std::size_t size);
// The bytes of a preference file, read, then written and read back.
int fuzzPreferences(const std::uint8_t* data, std::size_t size);
// Arguments separated by NUL bytes, parsed as `sim` and as `play` options.
int fuzzCommandLine(const std::uint8_t* data, std::size_t size);
// Bytes that shape a small asset folder (prefabs copying each other, many
// components on one object), checked and loaded.
int fuzzAssets(const std::uint8_t* data, std::size_t size);

// The input's bytes, read as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

struct Target {
    std::string_view name;  // the folder of its corpus and crash files
    Entry entry;
};
inline constexpr Target kTargets[] = {{"scene", fuzzScene},
                                      {"controller", fuzzController},
                                      {"timeline", fuzzTimeline},
                                      {"preferences", fuzzPreferences},
                                      {"commandline", fuzzCommandLine},
                                      {"assets", fuzzAssets}};

}  // namespace crown::fuzz
