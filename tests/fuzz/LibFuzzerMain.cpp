// One libFuzzer binary per target: CROWN_FUZZ_ENTRY names its entry point.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return crown::fuzz::CROWN_FUZZ_ENTRY(data, size);
}
