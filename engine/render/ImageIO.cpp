// Backend file: the only place that includes stb_image / stb_image_write (libstb exports the code).
#include "engine/render/ImageIO.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"

namespace engine {

bool WritePng(const std::filesystem::path& path, const Image& image) {
    // The encoder gets a bare pointer and trusts the dimensions, so the buffer must hold exactly
    // four bytes per pixel: 2 x 2 needs 16. The cast widens the product before it is multiplied
    // out.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * image.height * 4) {
        Debug::LogError("WritePng: empty or malformed image for " + path.string());
        return false;
    }
    // Encoded in memory, then written whole or not at all: a full disk leaves no truncated picture.
    std::vector<uint8_t> png;
    // Appending lets the encoder deliver its output in any number of pieces; context is the png
    // vector passed below.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const int ok = stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                                          image.width * 4);
    if (!ok) {
        Debug::LogError("WritePng: cannot encode " + path.string());
        return false;
    }
    if (WriteResult r = WriteFileAtomically(path, png); !r) {
        Debug::LogError("WritePng: " + r.error);
        return false;
    }
    return true;
}

Image ReadPng(const std::filesystem::path& path) {
    Image image;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file stores, which is why the copy
    // below can count on w * h * 4 bytes; channels receives the file's own count.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogWarning("ReadPng: cannot read " + path.string());
        return image;
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h * 4);
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    // The pixels now live in the image's own vector, so the decoder's buffer is released here.
    stbi_image_free(data);
    return image;
}

}  // namespace engine
