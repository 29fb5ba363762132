// Backend file: the only place that includes stb_image / stb_image_write (libstb exports the code).
#include "engine/render/ImageIO.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

bool WritePng(const std::filesystem::path& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * image.height * 4) {
        Debug::LogError("WritePng: empty or malformed image for " + path.string());
        return false;
    }
    const int ok = stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                                  image.width * 4);
    if (!ok) {
        Debug::LogError("WritePng: cannot write " + path.string());
        return false;
    }
    return true;
}

Image ReadPng(const std::filesystem::path& path) {
    Image image;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogWarning("ReadPng: cannot read " + path.string());
        return image;
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h * 4);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

}  // namespace engine
