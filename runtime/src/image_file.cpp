// Pictures from data files (see image_file.h).
#include "image_file.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <string>

#include "datafile.h"

namespace kui {

// Reads the whole file, at most kMaxImageFile bytes, then lets Qt find the format from the bytes
// themselves rather than from the file name.
bool LoadImageFile(const QString& path, QImage* out) {
    if (path.isEmpty()) return false;
    std::string bytes;
    if (!DataFileRead(path.toLocal8Bit().toStdString(), &bytes, kMaxImageFile)) return false;
    // The decoder keeps to Qt's allocation limit for the picture itself.
    QImage img = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    // A null image means no format Qt reads; out is then left as it was.
    if (img.isNull()) return false;
    *out = img;
    return true;
}

bool SavePngFile(const QPixmap& picture, const char* path) {
    if (path == nullptr || picture.isNull()) return false;
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is made in memory first, so a picture that cannot be encoded never opens the file.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return false;
    FILE* f = DataFileOpen(path, "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(png.constData(), 1, static_cast<std::size_t>(png.size()), f) ==
                         static_cast<std::size_t>(png.size());
    // Both a short write and a failed close count as failure.
    return (std::fclose(f) == 0) && written;
}

}  // namespace kui
