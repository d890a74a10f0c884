#pragma once
// Internal: the OpenGL side of the window (the toolkit's renderer, textures and reading the
// picture back).
#include <cstdint>
#include <filesystem>

#include "gui/geometry.h"

struct ImDrawData;
struct ImFontAtlas;

namespace tarnwick::gui {

// The toolkit's OpenGL 3 renderer in the current toolkit context and drawing context.
bool gl_start_renderer();
void gl_stop_renderer();
void gl_new_frame();
// Clears the back buffer to `background` and draws the frame's lists into it.
void gl_draw(ImDrawData* data, int width, int height, Color background);
// Uploads a rebuilt font atlas in place of the renderer's old one; returns its texture id.
std::uint64_t gl_upload_font_atlas(ImFontAtlas& atlas);

// RGBA pixels into a texture with linear filtering, clamped edges and no mipmaps; 0 on failure.
std::uint64_t gl_create_texture(int width, int height, const std::uint8_t* rgba);
void gl_destroy_texture(std::uint64_t id);
// The back buffer of the current context as a PNG file.
bool gl_write_png(const std::filesystem::path& file, int width, int height);

}  // namespace tarnwick::gui
