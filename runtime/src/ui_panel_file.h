// Reading panel files (data/panels/README.md): the parser's own pieces, shared
// by the readers of fields, controls, panels and menu bars.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui_internal.h"

namespace kui::panelfile {

constexpr qint64 kMaxPanelFile = 16 * 1024 * 1024;

// The folder of the running program ("." when it cannot be told).
std::string ExeDir();

// What the parser knows of the file it reads, and the first error it met.
struct Ctx {
    QString file;  // name shown in messages
    QString dir;   // folder of the panel file (pictures are looked up there)
    bool checkOnly = false;  // no pictures are read
    std::string err;
    bool fail(const QString& place, const QString& msg) {
        if (err.empty()) err = QStringLiteral("%1: %2: %3").arg(file, place, msg).toStdString();
        return false;
    }
};

struct ParsedPanel {
    std::unique_ptr<Panel> panel;
    std::map<int, std::vector<std::unique_ptr<ParsedPanel>>> pages;  // by tab control id
};

struct ParsedFile {
    std::vector<std::unique_ptr<ParsedPanel>> panels;
    std::vector<std::unique_ptr<MenuBar>> bars;
};

// ---- typed fields of an object; each fails (false, cx.err set) on a bad one
bool CheckKeys(Ctx& cx, const QJsonObject& o, const QString& place, std::initializer_list<const char*> keys);
bool GetInt(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, int* out, bool required);
bool GetNum(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, double* out, bool required);
bool GetStr(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, QString* out, bool required);
bool GetBool(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, bool* out);
bool GetColor(Ctx& cx, const QJsonObject& o, const char* key, const QString& place, int* out);
bool GetDataType(Ctx& cx, const QJsonObject& o, const QString& place, int* out);
bool GetCellType(Ctx& cx, const QJsonObject& o, const QString& place, int* out);
// A value of the given data type from JSON (number or text).
bool ToValue(Ctx& cx, const QJsonValue& v, int dataType, const QString& place, const char* what, Value* out);

// ---- objects of the file
// A control; the pages of a tab control go to pp->pages.
bool ParseControl(Ctx& cx, const QJsonObject& o, const QString& where, ParsedPanel* pp, Ctrl& c);
// A top-level panel, or (page) a page of a tab control.
bool ParsePanelObject(Ctx& cx, const QJsonObject& o, const QString& place, bool page, ParsedPanel* out);
bool ParseDocument(Ctx& cx, const QByteArray& data, ParsedFile* out);
// Finds, reads and parses a panel file; 0, or a UI error with the message in
// S().lastError.
int LoadFile(const char* fileName, Ctx* cx, ParsedFile* out, std::string* path, QString* base);

}  // namespace kui::panelfile
