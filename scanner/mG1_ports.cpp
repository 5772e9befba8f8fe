// Sondrel (mG1), port listing: the port list of the scan page by the stored
// method (opening each port, the helper's records, the device information),
// the duplicate check and the listing method.
#include "mG1.h"

#include <cstring>
#include <string>
#include <vector>

#include "datafile.h"
#include "devinfo.h"
#include "log.h"
#include "mG1_local.h"
#include "portmap.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

using namespace g1;

namespace g1 {

std::vector<bool> PresentPorts() {
    // Adapters plugged in since the last listing get their "COMn" number
    // written into ports.map, so the configuration program started later
    // finds the same device under the same name.
    PortMapRefresh();
    std::vector<bool> present(kMaxPorts + 1, false);
    // Map entries outside 1..256 or with an empty device name leave their flag false. Two entries
    // for one number just set the same flag.
    for (const PortMapEntry& e : PortMapList())
        if (e.number >= 1 && e.number <= kMaxPorts && !e.device.empty()) present[e.number] = true;
    return present;
}

// Reads one byte at a time up to a newline or EOF. Carriage returns are dropped, so CRLF files
// give clean lines. Bytes past the 255th are consumed but not stored, so the next call starts on
// the next line. An empty line still returns true with an empty string, and a last line without a
// newline is still returned.
bool ReadDevLine(FILE* f, char line[256]) {
    int c = std::fgetc(f);
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && c != '\n') {
        if (n < 255 && c != '\r') line[n++] = static_cast<char>(c);
        c = std::fgetc(f);
    }
    // n never exceeds 255 here, so the terminator always fits in the 256-byte buffer.
    line[n] = '\0';
    return true;
}

bool ReadMethod(int* method) {
    FILE* f = DataFileOpen(kMethodFile, "r");
    if (!f) return false;
    // An empty file, or one starting with non-numeric text, gives 20. Any other number is taken as
    // is. For example, 35 then fails the tens-digit test and selects the opening method.
    if (std::fscanf(f, "%d", method) != 1) *method = 20;  // no number: the opening method
    std::fclose(f);
    return true;
}

// Worked values: 11 gives 11; 10 or 12..19 give 10; 20, 5, 110 or -11 give 20 (-11 / 10 is -1 in
// C++).
int MethodRingValue(int method) {
    if (method / 10 != 1) return 20;
    return method % 10 == 1 ? 11 : 10;
}

// "w" truncates first, so a failed write leaves an empty file, which ReadMethod reads as 20. A
// close failure also returns -1, since buffered write errors appear there.
int WriteMethod(int method) {
    FILE* f = DataFileOpen(kMethodFile, "w");
    if (!f) return -1;
    std::fprintf(f, "%d", method);
    return std::fclose(f) == 0 ? 0 : -1;
}

}  // namespace g1

// Always returns 0; callers decide their own failure value. A very long file name is cut to fit
// the 300-byte text.
int _fn_err_Open_File(int location, const char* fileName) {
    char text[300];
    std::snprintf(text, sizeof text, "open file NG :: %s", fileName);
    ReportG1Failure(location, text);
    return 0;
}

// Never fails: when the file cannot be opened, the failure goes to the log only (no popup). The
// file is recreated holding 20 and read again, and 20 stands if that read also fails. Later calls
// then find the file.
int _fn_err_Get_COM_Method(int location) {
    int method = 20;
    if (ReadMethod(&method)) return method;
    char title[64], text[300];
    std::snprintf(title, sizeof title, "G1.c :: %d", location);
    std::snprintf(text, sizeof text, "open file NG :: %s", kMethodFile);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n", title);
    LogMarks(MARK_STAR, 3);
    Log(" %s \n\n", text);
    WriteMethod(20);
    if (!ReadMethod(&method)) method = 20;
    return method;
}

int _cf_1_ComList__HHCC(int* panel, int* control) {
    *panel = _gvtpScan;
    *control = SCAN_LIST;
    return 0;
}

// The tens digit chooses the listing: 10..19 read the helper's records, anything else opens each
// port. Both rewrite COM__Exist.txt before the duplicate check reads it. Status 3 and -1 follow a
// duplicate or an unreadable file. Only a clean list sets status 0 and undims the Auto button.
int _fn_Get_COM_Port() {
    int method = _fn_err_Get_COM_Method(LOC_METHOD_GET);
    if (method / 10 == 1)
        _fn_Get_COM_Port_710();
    else
        _fn_Get_COM_Port_720();
    if (_fn_Check_Duplicate_COM() < 0) {
        _fn_G1_Status_1116(3);
        return -1;
    }
    _fn_G1_Status_1116(0);
    SetCtrlAttribute(_gvtpScan, SCAN_AUTO, ATTR_DIMMED, 0);
    _fn_Get_COM_Amount();
    return 0;
}

int _fn_Get_COM_Port_710() {
    Log("fn_Get_COM_Port_710 () :: Read Sys Device Info \n");
    // The helper writes its file in one step; an old file must not pass for
    // a new one.
    std::remove(kComListFile);
    // If the launch fails, the list falls back to opening each port. That fallback also stores
    // method 20, so later listings use the opening method too. The return stays -1 even though the
    // list was filled.
    int helper = 0;
    if (LaunchExecutableEx("Prolific6.exe", &helper) != 0) {
        LogMarks(MARK_STAR, 3);
        Log(" Launch Prolific6.exe NG. \n\n");
        _fn_Get_COM_Port_720();
        return -1;
    }
    // The helper writes its file and ends: wait for it to end (bounded; the
    // panel stays drawn meanwhile), then look for the file. A helper that
    // fails at once costs no wait.
    WaitForExecutable(helper, gHelperWaitSeconds);
    RetireExecutableHandle(helper);

    // The helper may end without writing its file. The probe turns that case into a popup and the
    // same fallback.
    FILE* probe = DataFileOpen(kComListFile, "rb");
    if (!probe) {
        _fn_err_Open_File(LOC_HELPER_FILE, kComListFile);
        _fn_Get_COM_Port_720();
        return -1;
    }
    std::fclose(probe);

    // The method is read again for its units digit: 11 keeps only records whose prolific flag is
    // 1, and 10 keeps all of them.
    int method = _fn_err_Get_COM_Method(LOC_METHOD_710);
    FILE* in = DataFileOpen(kComListFile, "rb");
    FILE* out = DataFileOpen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    ClearListCtrl(panel, control);
    unsigned char raw[kComRecordSize];
    // Records are read from index 1, that is from byte offset kComRecordSize, so the first
    // record-sized block is never listed. The loop ends at a short read, at the end marker, or
    // after kComRecordMax records. If the file did not reopen, the list stays empty.
    for (int i = 1; in && i <= kComRecordMax; ++i) {
        if (_fn_Rnd_R_File(in, i, raw) != 0) break;
        ComListRecord r;
        UnpackComRecord(raw, &r);
        if (r.port == kComRecordEnd) break;
        // Port numbers outside 1..256 are neither listed nor written, so COM__Exist.txt holds only
        // numbers the timer scan accepts.
        if (r.port < 1 || r.port > kMaxPorts) continue;
        if (method % 10 != 1 || r.prolific == 1) {
            InsertListItem(panel, control, -1, r.text, static_cast<int>(r.port));
            Log("\t%s\n", r.text);
            if (out) std::fprintf(out, "%d\n", static_cast<int>(r.port));
        }
    }
    Log("\n");
    Log("check \"%s\" \n\n", kComExist);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
    _fn_Get_COM_Amount();
    return 0;
}

int _fn_Get_COM_Port_720() {
    Log("fn_Get_COM_Port_720 () :: try COM1 ~ COM256 \n");
    // Storing 20 first keeps the method file in line with this listing, also when it runs as the
    // fallback of the helper path.
    WriteMethod(20);
    FILE* out = DataFileOpen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    ClearListCtrl(panel, control);
    std::vector<bool> present = PresentPorts();
    // The walk goes from 256 down to 1, so the highest port is listed first. Only a return of
    // exactly 0 from OpenCom counts as open; the port number is also the handle.
    for (int n = kMaxPorts; n >= 1; --n) {
        if (!present[n]) continue;  // no device: the open would fail
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            InsertListItem(panel, control, -1, name, n);
            Log("\t%s\n", name);
            if (out) std::fprintf(out, "%d\n", n);
        }
        // Every port that has a device is closed again, whether or not it opened, so none stays
        // held by the listing.
        CloseCom(n);
    }
    Log("\n");
    Log("check \"%s\" \n\n", kComExist);
    if (out) std::fclose(out);
    _fn_Get_COM_Amount();
    return 0;
}

// Reads at most 256 numbers, stopping at the first non-number. Each pair is compared and logged,
// and the first match beeps and returns -1. Example: 3, 5, 3 fails at r=0, i=2 with "3
// duplicated". An empty file counts as no duplicate and returns 0.
int _fn_Check_Duplicate_COM() {
    FILE* f = DataFileOpen(kComExist, "r");
    if (!f) {
        _fn_err_Open_File(LOC_DUPLICATE, kComExist);
        return -1;
    }
    int table[kMaxPorts];
    int count = 0;
    while (count < kMaxPorts && std::fscanf(f, "%d", &table[count]) == 1) ++count;
    std::fclose(f);

    Log("check if duplicated for COM port number \n");
    for (int r = 0; r < count; ++r) {
        Log("\n");
        Log("\t(%d) %d \t", r + 1, table[r]);
        for (int i = 0; i < count; ++i) {
            if (i == r) continue;
            Log("[%d] %d ", i + 1, table[i]);
            if (table[i] == table[r]) {
                CVI_Beep();
                Log("\t");
                LogMarks(MARK_ARROW, 3);
                Log(" COM port number %d duplicated! \n\n", table[r]);
                return -1;
            }
        }
    }
    Log("\n\t");
    LogMarks(MARK_HOLLOW_STAR, 1);
    Log(" No duplicate was found\n\n");
    return 0;
}

int _fn_Get_Windows_Device_Manager_data(const char* fileName) {
    // The file is rewritten in every case: when the machine's device
    // information cannot be read it is left empty rather than stale.
    FILE* f = DataFileOpen(fileName, "w");
    // Returns 0 in every case, including when the file cannot be opened.
    if (!f) return 0;
    std::vector<std::string> names;
    ListDeviceFriendlyNames(&names);
    for (const std::string& n : names) std::fprintf(f, "%s\n", n.c_str());
    std::fclose(f);
    return 0;
}

namespace {
// Copies the lines of src for which keep(line) holds to dst ("w").
template <typename Keep>
void FilterDevLines(const char* src, const char* dst, Keep keep) {
    // If either file fails to open, nothing is copied. dst is still truncated when it did open.
    FILE* in = DataFileOpen(src, "r");
    FILE* out = DataFileOpen(dst, "w");
    char line[256];
    while (in && out && ReadDevLine(in, line))
        if (keep(line)) std::fprintf(out, "%s\n", line);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
}
void AppendFile(FILE* out, const char* src) {
    FILE* in = DataFileOpen(src, "r");
    // A missing source adds nothing and is not reported.
    if (!in) return;
    int c;
    while ((c = std::fgetc(in)) != EOF) std::fputc(c, out);
    std::fclose(in);
}
// Lists the ports named in a device-information file (step 5 of the
// Prolific-first listing): a test open on handle 222, label the whole line.
void ListPortsOfFile(const char* src) {
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    FILE* in = DataFileOpen(src, "r");
    FILE* out = DataFileOpen(kComExist, "w");
    char line[256];
    while (in && ReadDevLine(in, line)) {
        // Example: "USB Serial Port (COM7)" gives 7. A line with no number in range gives 0 and is
        // skipped. CloseCom(222) still runs for it.
        int n = _fn_find_COMx_3092(line);
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        // Every test shares handle 222, and here any non-negative result counts as open. The
        // listing skips PresentPorts and relies on the device file alone.
        if (n >= 1 && OpenCom(222, name) >= 0) {
            InsertListItem(panel, control, -1, line, n);
            if (out) std::fprintf(out, "%d\n", n);
        }
        CloseCom(222);
    }
    if (in) std::fclose(in);
    if (out) std::fclose(out);
}
}  // namespace

// 00 holds every device and 01 only the lines that carry a COM number. 02 and 03 split 01 by the
// vendor-name test, and 04 is 02 followed by 03. The list therefore shows the matching ports
// first, and COM__Exist.txt follows that order.
int _mf_1_ComList__Search_WIN32API_Prolific() {
    _fn_Get_Windows_Device_Manager_data(kDevMng[0]);
    FilterDevLines(kDevMng[0], kDevMng[1], [](const char* l) { return _fn_find_COMx_3092(l) != 0; });
    // One pass over 01 fills 02 and 03.
    {
        FILE* in = DataFileOpen(kDevMng[1], "r");
        FILE* yes = DataFileOpen(kDevMng[2], "w");
        FILE* no = DataFileOpen(kDevMng[3], "w");
        char line[256];
        while (in && ReadDevLine(in, line)) {
            // A line goes to whichever file the test picks. If that file did not open, the line is
            // dropped.
            FILE* to = _fn_find_COMx_Prolific(line) == 1 ? yes : no;
            if (to) std::fprintf(to, "%s\n", line);
        }
        if (in) std::fclose(in);
        if (yes) std::fclose(yes);
        if (no) std::fclose(no);
    }
    if (FILE* first = DataFileOpen(kDevMng[4], "w")) {
        AppendFile(first, kDevMng[2]);
        AppendFile(first, kDevMng[3]);
        std::fclose(first);
    }
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    // If the list cannot be cleared, the device files are already rewritten but the list and
    // COM__Exist.txt keep their old contents.
    if (_gr < 0) return -1;
    ListPortsOfFile(kDevMng[4]);
    _fn_Get_COM_Amount();
    return 0;
}

// Lists ports the same way as the opening method, without logging, without storing a method, and
// without updating the progress maximum. The output file is closed on the early return.
int _mf_1_ComList__Search() {
    FILE* out = DataFileOpen(kComExist, "w");
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    if (_gr < 0) {
        if (out) std::fclose(out);
        return -1;
    }
    std::vector<bool> present = PresentPorts();
    for (int n = kMaxPorts; n >= 1; --n) {
        if (!present[n]) continue;
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        if (OpenCom(n, name) == 0) {
            InsertListItem(panel, control, -1, name, n);
            if (out) std::fprintf(out, "%d\n", n);
        }
        CloseCom(n);
    }
    if (out) std::fclose(out);
    return 0;
}

int _mf_1_ComList__Search_WIN32API(int prolificOnly) {
    _fn_Get_Windows_Device_Manager_data("Dev_Mng.txt");
    if (prolificOnly) {
        FilterDevLines("Dev_Mng.txt", "Dev_Mng_Prolific.txt",
                       [](const char* l) { return _fn_find_COMx_Prolific(l) == 1; });
        // The filtered copy replaces Dev_Mng.txt by remove then rename. Non-matching devices are
        // therefore gone from the file that ListPortsOfFile reads.
        std::remove("Dev_Mng.txt");
        std::rename("Dev_Mng_Prolific.txt", "Dev_Mng.txt");
    }
    int panel, control;
    _cf_1_ComList__HHCC(&panel, &control);
    _gr = ClearListCtrl(panel, control);
    if (_gr < 0) return -1;
    ListPortsOfFile("Dev_Mng.txt");
    return 0;
}

int _evBT11(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT) _mf_1_ComList__Search_WIN32API_Prolific();
    return 0;
}

int _evR1(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    int method = 20;
    // If the ring cannot be read, the method stays 20. The value is stored before the relisting,
    // so _fn_Get_COM_Port reads it back from the file.
    GetCtrlVal(panel, control, &method);
    WriteMethod(method);
    _fn_Get_COM_Port();
    SetActiveTabPage(_vhgG1, G1_TAB, 0);
    return 0;
}
