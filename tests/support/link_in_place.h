// A symbolic link in place of a file (or folder) a program writes, pointing
// out of its working folder: to a file there, dangling (to a name there that
// does not exist), to the outside folder itself, or to a folder there that
// does not exist. The outside folder tells whether anything reached it.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

enum class LinkTo {
    File,            // a file outside, with bytes of its own
    Nothing,         // a dangling link to a file name outside
    Folder,          // the outside folder
    NoFolder,        // a dangling link to a folder name outside
};

inline const char* LinkToText(LinkTo kind) {
    switch (kind) {
    case LinkTo::File: return "a link to a file outside";
    case LinkTo::Nothing: return "a dangling link";
    case LinkTo::Folder: return "a link to a folder outside";
    case LinkTo::NoFolder: return "a dangling link to a folder";
    }
    return "";
}

inline bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class OutsideFolder {
public:
    // The folder holds one file, `file`, with `bytes`.
    explicit OutsideFolder(const std::string& file = "target.txt", const std::string& bytes = "outside\n")
        : file_(file), bytes_(bytes) {
        std::string pattern = "/tmp/kelmora_outside_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        std::ofstream(dir_ + "/" + file_, std::ios::binary) << bytes_;
    }
    ~OutsideFolder() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;

    const std::string& dir() const { return dir_; }

    // Plants the link `name` (relative to the working folder, or a path).
    bool Plant(const std::string& name, LinkTo kind) const {
        if (dir_.empty()) return false;
        std::string target = dir_;
        if (kind == LinkTo::File) target += "/" + file_;
        if (kind == LinkTo::Nothing) target += "/made.txt";
        if (kind == LinkTo::NoFolder) target += "/folder";
        std::error_code ec;
        std::filesystem::remove_all(name, ec);
        return ::symlink(target.c_str(), name.c_str()) == 0;
    }

    // Nothing reached the outside folder: its file keeps its bytes and no
    // other name appeared there.
    ::testing::AssertionResult Untouched() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
        if (names != std::vector<std::string>{file_}) {
            std::string all;
            for (const std::string& n : names) all += " " + n;
            return ::testing::AssertionFailure() << "the outside folder holds" << all;
        }
        std::ifstream in(dir_ + "/" + file_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str() != bytes_)
            return ::testing::AssertionFailure() << file_ << " holds \"" << bytes.str() << "\"";
        return ::testing::AssertionSuccess();
    }

private:
    std::string file_, bytes_;
    std::string dir_;
};

}  // namespace testsupport
