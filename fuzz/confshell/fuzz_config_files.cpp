// The configuration programs' files at their side: any bytes as COM.txt,
// HW.txt and Para_W_tmp.txt. The input holds the three files one after the
// other, separated by a line "---"; a file whose part is missing is absent.
// The files are written into a temporary working folder made at start and
// removed at a normal end (a crash leaves it with the input's files).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "confshell.h"

namespace {

const char* const kFiles[3] = {"COM.txt", "HW.txt", kParaFile};
std::string g_dir;

void removeFolder() {
    for (const char* name : kFiles) std::remove((g_dir + "/" + name).c_str());
    rmdir(g_dir.c_str());
}

void writeOrRemove(const char* name, const std::string_view* part) {
    if (!part) {
        std::remove(name);
        return;
    }
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (!part->empty() && std::fwrite(part->data(), 1, part->size(), f) != part->size()) std::abort();
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Three files are written per input: in memory where the system has it.
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir += "/fuzz_config_files.XXXXXX";
    if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) {
        std::perror("fuzz_config_files: working folder");
        std::abort();
    }
    g_dir = dir;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    int count = 0;
    while (count < 3) {
        size_t cut = count < 2 ? in.find("\n---\n") : std::string_view::npos;
        parts[count++] = in.substr(0, cut);
        if (cut == std::string_view::npos) break;
        in.remove_prefix(cut + 5);
    }
    for (int i = 0; i < 3; i++) writeOrRemove(kFiles[i], i < count ? &parts[i] : nullptr);

    // COM.txt: a port name without blanks and a baud index 0..3.
    std::string name = "unchanged";
    int index = 99;
    if (ConfReadComFile(&name, &index) == 0) {
        if (name.empty() || index < 0 || index > 3) std::abort();
        for (char c : name)
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r') std::abort();
        if (ConfBaudOfIndex(index) < 4800 || ConfBaudOfIndex(index) > 38400) std::abort();
    } else if (name != "unchanged" || index != 99) {
        std::abort();  // a refused file must leave the caller's values alone
    }

    // HW.txt: four numbers, or the words left as they were.
    int words[4] = {7, 7, 7, 7};
    if (ConfReadHwFile(words) != 0)
        for (int w : words)
            if (w != 7) std::abort();

    // Para_W_tmp.txt: lines of register and value until the end or a bad line;
    // every line read consumes at least one byte of the file.
    FILE* f = std::fopen(kParaFile, "r");
    if (f) {
        size_t lines = 0;
        int reg = -1, value = 0, r;
        while ((r = ConfParaReadLine(f, &reg, &value)) == 1) {
            if (reg < 0 || reg > 0xFFFF) std::abort();
            if (++lines > size + 1) std::abort();
        }
        if (r != 0 && r != -1) std::abort();
        std::fclose(f);
    }
    return 0;
}
