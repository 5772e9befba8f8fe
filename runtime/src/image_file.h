// Pictures from data files: panel pictures, pictures a program shows and the
// images of help pages. Read as data files are (see datafile.h): a regular
// file only, opened without blocking, at most kMaxImageFile bytes. Pictures
// of panels and popups are written as data files too.
#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>

namespace kui {

constexpr long long kMaxImageFile = 16LL << 20;  // a larger picture is not shown

// The picture in the file; false (out untouched) when the file is no regular
// file, is larger than the bound, or holds no picture Qt can read.
bool LoadImageFile(const QString& path, QImage* out);

// Writes the picture as a PNG file, through the data-file opener: never
// through a symbolic link, never into a FIFO or a device. false when the
// file cannot be written (nothing is then written anywhere).
bool SavePngFile(const QPixmap& picture, const char* path);

}  // namespace kui
