#include "support/TempAssets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace crown::test {

TempAssets::TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crown-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    dir_ = pattern;
}

TempAssets::~TempAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::filesystem::path TempAssets::write(std::string_view relative, std::string_view text) const {
    auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string TempAssets::read(std::string_view relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace crown::test
