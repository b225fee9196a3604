#pragma once
// A temporary asset directory for tests: write files into it by relative
// path; it is removed with everything in it when the object goes.
#include <filesystem>
#include <string>
#include <string_view>

namespace crown::test {

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Writes `text` to dir/relative, creating folders; returns the full path.
    std::filesystem::path write(std::string_view relative, std::string_view text) const;
    std::string read(std::string_view relative) const;

private:
    std::filesystem::path dir_;
};

}  // namespace crown::test
