# Dear ImGui 1.86 from Debian (libimgui-dev ships its backends in the same library), GLFW, OpenGL, fontconfig.
find_package(PkgConfig REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(glfw3 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
set(TARNWICK_GUI_DEPS PkgConfig::IMGUI glfw OpenGL::GL PkgConfig::FONTCONFIG)
