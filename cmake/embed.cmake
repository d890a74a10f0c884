# Turns a file into a C++ byte array: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P embed.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n#include <cstdint>\n#include <span>\n\nnamespace tarnwick::resources {\nnamespace {\nconst std::uint8_t data[${size}] = {\n${bytes}};\n}\nstd::span<const std::uint8_t> ${NAME}() { return {data, ${size}}; }\n}  // namespace tarnwick::resources\n")
