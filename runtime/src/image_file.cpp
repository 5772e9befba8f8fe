// Pictures from data files (see image_file.h).
#include "image_file.h"

#include <string>

#include "datafile.h"

namespace kui {

bool LoadImageFile(const QString& path, QImage* out) {
    if (path.isEmpty()) return false;
    std::string bytes;
    if (!DataFileRead(path.toLocal8Bit().toStdString(), &bytes, kMaxImageFile)) return false;
    // The decoder keeps to Qt's allocation limit for the picture itself.
    QImage img = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    if (img.isNull()) return false;
    *out = img;
    return true;
}

}  // namespace kui
