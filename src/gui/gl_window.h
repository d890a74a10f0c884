#pragma once
// Internal: the OpenGL side of the window (textures and reading the picture back).
#include <cstdint>
#include <filesystem>

namespace tarnwick::gui {

// RGBA pixels into a texture with linear filtering, clamped edges and no mipmaps; 0 on failure.
std::uint64_t gl_create_texture(int width, int height, const std::uint8_t* rgba);
void gl_destroy_texture(std::uint64_t id);
// The back buffer of the current context as a PNG file.
bool gl_write_png(const std::filesystem::path& file, int width, int height);

}  // namespace tarnwick::gui
