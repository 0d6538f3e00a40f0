// The PNG writer of the X session's pictures (Qt's image code needs no application object).
#include <QImage>
#include <QString>

#include <unistd.h>

#include <cstring>
#include <string>
#include <filesystem>

#include "tests/e2e/app/x_session.h"

namespace e2e {

bool SavePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    QImage q(image.width, image.height, QImage::Format_RGB32);
    for (int row = 0; row < image.height; ++row)
        std::memcpy(q.scanLine(row), image.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width),
                    static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
    // Written beside the target and renamed over it, so that a reader never sees half a file even
    // when two runs keep the same picture at once.
    const std::string partial = path + ".part" + std::to_string(::getpid());
    if (!q.save(QString::fromStdString(partial), "PNG")) return false;
    std::filesystem::rename(partial, path, ec);
    if (ec) std::filesystem::remove(partial, ec);
    return !ec;
}

}  // namespace e2e
