// Small helpers the program tests share: whole files read and written, a
// temporary working folder that the test steps into and out of, and the end
// of the process turned into an exception (for ConfSetEndHook).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fresh folder under /tmp made the working folder; Leave goes back and
// removes it. Returns false when the folder cannot be made.
struct WorkFolder {
    std::string dir;
    std::filesystem::path old;
    bool Enter(const std::string& prefix) {
        std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
        if (!mkdtemp(tmpl.data())) return false;
        dir = tmpl;
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        return true;
    }
    void Leave() {
        if (dir.empty()) return;
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        dir.clear();
    }
};

// The end of the process as a test sees it.
struct ProcessEnded {
    int code;
};
[[noreturn]] inline void ThrowEnd(int code) { throw ProcessEnded{code}; }

}  // namespace testsupport
