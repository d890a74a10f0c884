/*
 * Wraps the toolkit's OpenGL 3 backend and a few direct OpenGL calls, which act on the context
 * current on the calling thread. The renderer must be started before frames are begun or drawn. A
 * picture is read from the back buffer, so gl_write_png belongs after gl_draw and before the
 * buffers are swapped.
 */
#include "gui/gl_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <GL/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <vector>

namespace tarnwick::gui {

bool gl_start_renderer() {
  // GLSL 1.30 is the shader language of OpenGL 3.0, the context version that the window asks for.
  return ImGui_ImplOpenGL3_Init("#version 130");
}

void gl_stop_renderer() {
  ImGui_ImplOpenGL3_Shutdown();
}

void gl_new_frame() {
  ImGui_ImplOpenGL3_NewFrame();
}

// The size is in framebuffer pixels, not points.
void gl_draw(ImDrawData* data, int width, int height, Color background) {
  glViewport(0, 0, width, height);
  glClearColor(background.r / 255.f, background.g / 255.f, background.b / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

std::uint64_t gl_upload_font_atlas(ImFontAtlas& atlas) {
  // The old texture has to go first, because creating the new one overwrites the backend's only
  // record of its id. The backend works on the atlas of the current toolkit context, so `atlas`
  // must be that one for its TexID to be the new texture.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  // The pixels live on in the texture; the next rebuild makes them anew.
  atlas.ClearTexData();
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
}

std::uint64_t gl_create_texture(int width, int height, const std::uint8_t* rgba) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  if (tex == 0) return 0;
  GLint previous = 0;
  // The caller's binding is remembered and put back below, so making a texture in the middle of
  // other drawing doesn't change what that drawing samples.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, tex);
  // The default minifying filter expects mipmaps; without this line a texture with a single level
  // would be incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return tex;
}

void gl_destroy_texture(std::uint64_t id) {
  const GLuint tex = static_cast<GLuint>(id);
  glDeleteTextures(1, &tex);
}

bool gl_write_png(const std::filesystem::path& file, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The picture is read bottom-up; the file is top-down and opaque.
  std::vector<std::uint8_t> rows(pixels.size());
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With a height of 3, file row 0 comes from read row 2, row 1 from row 1 and row 2 from row 0.
    std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                rows.data() + static_cast<std::size_t>(y) * stride);
  }
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  return stbi_write_png(file.string().c_str(), width, height, 4, rows.data(),
                        static_cast<int>(stride)) != 0;
}

}  // namespace tarnwick::gui
