// Setting a control value or attribute only when it differs from what the
// control holds: the read road sets the same colours and values several
// times over (each check colours its fields), and every set redraws.
#pragma once
#include <cstring>
#include <string>
#include <type_traits>

#include "userint.h"

inline int ConfSetAttr(int panel, int control, int attribute, int value) {
    // Bringing a control to the front always acts: another may have come
    // in front of it since.
    if (attribute == ATTR_ZPLANE_POSITION) return SetCtrlAttribute(panel, control, attribute, value);
    int now = 0;
    if (GetCtrlAttribute(panel, control, attribute, &now) >= 0 && now == value) return 0;
    return SetCtrlAttribute(panel, control, attribute, value);
}
inline int ConfSetAttr(int panel, int control, int attribute, const char* value) {
    char now[256] = "";
    if (GetCtrlAttribute(panel, control, attribute, now) >= 0 && std::strcmp(now, value) == 0)
        return 0;
    return SetCtrlAttribute(panel, control, attribute, value);
}
template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
inline int ConfSetVal(int panel, int control, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        double now = 0;
        if (GetCtrlVal(panel, control, &now) >= 0 && now == static_cast<double>(value)) return 0;
    } else {
        long long now = 0;
        if (GetCtrlValInt(panel, control, &now) >= 0 && now == static_cast<long long>(value))
            return 0;
    }
    return SetCtrlVal(panel, control, value);
}
inline int ConfSetVal(int panel, int control, const char* value) {
    std::string now;
    if (GetCtrlVal(panel, control, &now) >= 0 && now == value) return 0;
    return SetCtrlVal(panel, control, value);
}
inline int ConfSetVal(int panel, int control, const std::string& value) {
    return ConfSetVal(panel, control, value.c_str());
}

// The same for table cells.
inline int ConfSetCellAttr(int panel, int table, Point cell, int attribute, int value) {
    int now = 0;
    if (GetTableCellAttribute(panel, table, cell, attribute, &now) >= 0 && now == value) return 0;
    return SetTableCellAttribute(panel, table, cell, attribute, value);
}
inline int ConfSetCellVal(int panel, int table, Point cell, int value) {
    int now = 0;
    if (GetTableCellVal(panel, table, cell, &now) >= 0 && now == value) return 0;
    return SetTableCellVal(panel, table, cell, value);
}
