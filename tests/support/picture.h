// Kept pictures: a text picture of what the technician reads (a panel as
// drawn, a window, a walk of the keys) compared with the file kept beside
// the tests under tests/pictures/. A difference is printed line by line.
//
// With KELMORA_WRITE_PICTURES=1 in the environment the pictures are written
// anew instead (scripts/pictures.sh); their difference is reviewed like code.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline std::string PicturePath(const std::string& name) {
    return std::string(SOURCE_DIR) + "/tests/pictures/" + name + ".txt";
}

inline bool WritingPictures() {
    const char* w = std::getenv("KELMORA_WRITE_PICTURES");
    return w != nullptr && std::string(w) == "1";
}

inline std::vector<std::string> PictureLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ, with a line of context around each difference:
// "-" the kept picture's line, "+" the one drawn now, both with their line
// numbers.
inline std::string PictureDifference(const std::string& kept, const std::string& now) {
    const std::vector<std::string> a = PictureLines(kept), b = PictureLines(now);
    const size_t n = a.size(), m = b.size();
    // Longest common subsequence of lines, from the ends.
    std::vector<std::vector<unsigned>> l(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            l[i][j] = a[i] == b[j] ? l[i + 1][j + 1] + 1 : std::max(l[i + 1][j], l[i][j + 1]);
    struct Step {
        char mark;
        size_t line;
        const std::string* text;
    };
    std::vector<Step> steps;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            steps.push_back({' ', j + 1, &b[j]});
            i++, j++;
        } else if (j < m && (i == n || l[i][j + 1] >= l[i + 1][j])) {
            steps.push_back({'+', j + 1, &b[j]});
            j++;
        } else {
            steps.push_back({'-', i + 1, &a[i]});
            i++;
        }
    }
    std::string out;
    size_t printed = 0;  // one past the last step printed
    for (size_t k = 0; k < steps.size(); k++) {
        const bool near = steps[k].mark != ' ' || (k > 0 && steps[k - 1].mark != ' ') ||
                          (k + 1 < steps.size() && steps[k + 1].mark != ' ');
        if (!near) continue;
        if (k > printed) out += "   ...\n";
        printed = k + 1;
        char number[16];
        std::snprintf(number, sizeof number, "%4zu", steps[k].line);
        out += std::string(1, steps[k].mark) + number + "  " + *steps[k].text + "\n";
    }
    return out;
}

// The picture `now` against the kept picture `name` (tests/pictures/<name>.txt).
inline ::testing::AssertionResult MatchesPicture(const std::string& name, const std::string& now) {
    const std::string path = PicturePath(name);
    if (WritingPictures()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        const std::string tmp = path + ".new";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << now;
            if (!out) return ::testing::AssertionFailure() << "cannot write " << tmp;
        }
        std::filesystem::rename(tmp, path, ec);
        if (ec) return ::testing::AssertionFailure() << "cannot write " << path << ": " << ec.message();
        std::printf("picture written: %s\n", path.c_str());
        return ::testing::AssertionSuccess();
    }
    struct stat st{};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (4 << 20))
        return ::testing::AssertionFailure() << "no kept picture " << path
                                             << " (scripts/pictures.sh writes it); the picture now:\n"
                                             << now;
    std::ifstream in(path, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept == now) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture differs from " << path
                                         << " (- kept, + drawn now; scripts/pictures.sh writes it anew):\n"
                                         << PictureDifference(kept, now);
}

}  // namespace testsupport
