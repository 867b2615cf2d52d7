#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace ferro::test_support {

// A fresh folder under the system's temporary directory, named after pPrefix, removed with all
// it holds when the test ends (made writable again first, for tests that take the right away).
// dir() is empty if the folder could not be made.
class TempFolder {
  public:
    explicit TempFolder(const std::string& pPrefix = "ferrodale-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (pPrefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    }
    ~TempFolder() {
        if (dir_.empty()) return;
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string File(const std::string& pName) const { return dir_ + "/" + pName; }
    // The save file most tests use.
    std::string path() const { return File("save.db"); }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        return files;
    }

  private:
    std::string dir_;
};

}  // namespace ferro::test_support
