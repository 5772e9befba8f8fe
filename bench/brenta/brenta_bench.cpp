// Brenta against the simulator with line timing at 9600 bit/s:
//  1. Read From Device (button) in-process, beside its floor: the 0.1 s pause,
//     the wire time of the requests and replies of the identity read and of
//     the block read, and the simulator's turnaround before each reply;
//  2. the time from starting the Brenta program to its first "Read Success";
//  3. the peak memory (VmHWM) of the Brenta process.
// Meaningful figures need a build without sanitizers (-DSUITE_SANITIZE=OFF).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Modbus.h"
#include "module_registers.h"
#include "brenta.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "utility.h"
#include "../support/bench_support.h"
#include "../support/program_process.h"

namespace {
using Clock = std::chrono::steady_clock;

using bench::Median;
using bench::ThreadCpuSeconds;

SimModule BenchModule() {
    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.model = 0x21;
    m.firmware = 7;  // no recovery: the start goes straight to the read
    m.serial = 123456;
    m.address = 1;
    m.baudCode = 1;  // 9600 bit/s
    m.resetRegisters();
    m.jitter = 0;
    m.lineTiming = true;
    return m;
}

void PrepareFolder(const std::string& dir, const SimModule& m) {
    bench::PrepareFolder(dir, "COM9\n1", m.mcode(), m.serial, "parameter_Brenta.dat");
}

// The cost of a call, in milliseconds: the median over batches of the wall
// time, and the CPU time of this thread (what the call itself costs, whatever
// else runs on the machine).
struct Cost {
    double wall = -1, cpu = -1;
};

template <typename F> Cost PerCall(int n, F f) {
    const int batches = 9, each = std::max(1, n / batches);
    std::vector<double> wall, cpu;
    int i = 0;
    for (int b = 0; b < batches; b++) {
        const auto a = Clock::now();
        const double c0 = ThreadCpuSeconds();
        for (int k = 0; k < each; k++) f(i++);
        cpu.push_back((ThreadCpuSeconds() - c0) * 1000.0 / each);
        wall.push_back(std::chrono::duration<double>(Clock::now() - a).count() * 1000.0 / each);
    }
    return {Median(wall), Median(cpu)};
}

// The cost of one UI call of each kind on Brenta's shown panel, and of table
// cell sets on the scanner's "Current Use" table. The bigger programs set
// hundreds of these per read, so each must stay at most 0.05 ms.
void BenchUiCalls() {
    const int n = 450;
    struct Kind {
        const char* what;
        Cost cost;
    };
    std::vector<Kind> kinds;
    auto measure = [&kinds](const char* what, auto f) { kinds.push_back({what, PerCall(n, f)}); };
    measure("colour change", [](int i) {
        SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_TEXT_BGCOLOR, i % 2 ? COLOR_RED : COLOR_WHITE);
    });
    measure("text colour", [](int i) {
        SetCtrlAttribute(_vgP1, P1_STATUS, ATTR_TEXT_COLOR, i % 2 ? COLOR_RED : COLOR_BLACK);
    });
    measure("same colour", [](int) { SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_TEXT_BGCOLOR, COLOR_WHITE); });
    measure("numeric value", [](int i) { SetCtrlVal(_vgP1, P1_IRNG_LO, double(i)); });
    measure("text value", [](int i) { SetCtrlVal(_vgP1, P1_STATUS, i % 2 ? "Reading" : "Read Success"); });
    measure("ring value", [](int i) { SetCtrlVal(_vgP1, P1_BAUD, i % 4); });
    measure("switch value", [](int i) { SetCtrlVal(_vgP1, P1_DIR, i % 2); });
    measure("dimmed", [](int i) { SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_DIMMED, i % 2); });
    measure("visible", [](int i) { SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_VISIBLE, (i + 1) % 2); });
    measure("get value", [](int) {
        double v;
        GetCtrlVal(_vgP1, P1_IRNG_LO, &v);
    });
    SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_VISIBLE, 1);
    SetCtrlAttribute(_vgP1, P1_IRNG_LO, ATTR_DIMMED, 0);
    UiTest_AllowUnknownCallbacks(true);
    int scan = LoadPanel(0, "G1.uir", 1);
    UiTest_AllowUnknownCallbacks(false);
    int page = 0;
    if (scan > 0 && GetPanelHandleFromTabPage(scan, 7, 0, &page) == 0) {
        DisplayPanel(scan);
        ProcessSystemEvents();
        measure("table cell", [page](int i) {
            char t[16];
            std::snprintf(t, sizeof t, "%d", 4800 << (i % 4));
            SetTableCellVal(page, 6, MakePoint(1, 2), t);
        });
        measure("cell colour", [page](int i) {
            SetTableCellAttribute(page, 6, MakePoint(1, 1 + i % 5), ATTR_TEXT_COLOR, i % 2 ? COLOR_BLUE : COLOR_BLACK);
        });
    }
    if (scan > 0) DiscardPanel(scan);
    // Felsk_R's three calibration tables filled row by row: 25 rows, each
    // inserted and its six cells set.
    Cost perRow;
    UiTest_AllowUnknownCallbacks(true);
    int felsk = LoadPanel(0, "G03.uir", 1);
    UiTest_AllowUnknownCallbacks(false);
    int cal = 0;
    if (felsk > 0 && GetPanelHandleFromTabPage(felsk, 2, 0, &cal) == 0) {
        DisplayPanel(felsk);
        ProcessSystemEvents();
        for (int t : {52, 53, 54}) DeleteTableRows(cal, t, 1, -1);
        perRow = PerCall(27, [cal](int i) {
            for (int t : {52, 53, 54}) InsertTableRows(cal, t, -1, 1, CELL_USE_COLUMN);
            const int row = i + 1;
            SetTableCellVal(cal, 52, MakePoint(1, row), row);
            SetTableCellVal(cal, 52, MakePoint(2, row), "Point");
            SetTableCellVal(cal, 52, MakePoint(3, row), 1000 + i);
            SetTableCellVal(cal, 52, MakePoint(4, row), 0);
            SetTableCellVal(cal, 53, MakePoint(1, row), 100 * i);
            SetTableCellVal(cal, 54, MakePoint(1, row), "Store");
        });
    }
    if (felsk > 0) DiscardPanel(felsk);
    ProcessSystemEvents();
    std::printf("  UI layer, per call (target at most 0.050 ms; median wall time over batches / CPU time):\n");
    int over = 0;
    for (const auto& k : kinds) {
        const bool bad = k.cost.cpu > 0.05 || k.cost.wall > 0.05;
        over += bad;
        std::printf("    %-14s %.4f / %.4f ms%s\n", k.what, k.cost.wall, k.cost.cpu, bad ? "  OVER" : "");
    }
    std::printf("    %s\n", over ? "some kinds of call are over the target" : "every kind of call within the target");
    std::printf("  three tables filled row by row (3 inserts and 6 cells a row): %.3f / %.3f ms a row, "
                "%.4f / %.4f ms a call\n",
                perRow.wall, perRow.cpu, perRow.wall / 9, perRow.cpu / 9);
}

// 1. Read From Device in-process.
void BenchRead(const std::string& dir, int rounds) {
    const SimModule m = BenchModule();
    bench::InProcess run(m, &_vhgG20, &_vhgMenu20);
    if (!run.Start("Brenta", dir, PrepareFolder, _fn_Startup)) return;
    int ok = 0;
    std::vector<double> times = bench::PressRounds(_vgP1, P1_READ, rounds, _vgP1, P1_STATUS, "Read Success", &ok);
    // Where the time goes: the two exchanges alone, and the panel work alone.
    std::vector<double> tIdent, tBlock, tPanel, tEvents, tDelay, tToggle, tDump;
    for (int i = 0; i < rounds; i++) {
        short w[26];
        auto a = Clock::now();
        _fn_Modbus_R(1, 4, modreg::IR_IDENTITY, modreg::IDENTITY_WORDS, nullptr, w);
        auto b = Clock::now();
        _fn_Modbus_R(1, 3, 0, 26, nullptr, w);
        auto c = Clock::now();
        _fn_Affected_by_Type_Unit();
        _fn_Affected_by_Type_only();
        _ff_20_Formula__Toggle_SQRT();
        _fn_Brenta_info__gen();
        _ff_20_OP1Mode__PVS_Mode();
        _fn_OOR_All();
        auto d = Clock::now();
        auto e0 = Clock::now();
        ProcessSystemEvents();
        auto e1 = Clock::now();
        Delay(0.1);
        auto e2 = Clock::now();
        _fnModbus_Button_Toggle_G20(0);
        _fnModbus_Button_Toggle_G20(1);
        auto e3 = Clock::now();
        _fn_Dump_EEPROM();
        auto e4 = Clock::now();
        tEvents.push_back(std::chrono::duration<double>(e1 - e0).count());
        tDelay.push_back(std::chrono::duration<double>(e2 - e1).count());
        tToggle.push_back(std::chrono::duration<double>(e3 - e2).count());
        tDump.push_back(std::chrono::duration<double>(e4 - e3).count());
        tIdent.push_back(std::chrono::duration<double>(b - a).count());
        tBlock.push_back(std::chrono::duration<double>(c - b).count());
        tPanel.push_back(std::chrono::duration<double>(d - c).count());
    }
    BenchUiCalls();
    // The floor: what the road must wait whatever the code does. The 0.1 s
    // pause, the wire time of both requests and both replies (the simulator
    // takes each at 10 bits a byte: identity read and block read), and the
    // simulator's turnaround before each of its two replies.
    const double bitTime = 10.0 / 9600.0;
    const bench::ReadFloor readFloor = bench::ReadFromDeviceFloor(9600, 8 + 13 + 8 + 57, m.turnaroundMs);
    bench::PrintReadRounds("Read From Device at 9600 bit/s", times, ok, readFloor, "1.00 to 1.05");
    std::printf("  identity exchange alone: median %.1f ms (wire %.1f ms)\n",
                Median(tIdent) * 1000, 21 * bitTime * 1000);
    std::printf("  block exchange alone: median %.1f ms (wire %.1f ms)\n", Median(tBlock) * 1000,
                65 * bitTime * 1000);
    std::printf("  panel, checks and report alone: median %.1f ms\n", Median(tPanel) * 1000);
    std::printf("  pending UI work: %.1f ms, Delay(0.1): %.1f ms, dimming and undimming: %.1f ms, "
                "block read into the panel: %.1f ms\n",
                Median(tEvents) * 1000, Median(tDelay) * 1000, Median(tToggle) * 1000,
                Median(tDump) * 1000);
}

// 2 and 3. The program as a process.
void BenchProcess(const std::string& dir) {
    benchsupport::RunProcessBench({"Brenta", "Brenta as a process (offscreen, 9600 bit/s, line timing)", "G20:1/2:0 74",
                                   "", " (seen through the automation transcript)", "", 80},
                                  BenchModule(), dir, PrepareFolder);
}
}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenches(argc, argv, 20, "brenta", BenchProcess, BenchRead);
}
