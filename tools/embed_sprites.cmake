# Writes the BMP files NAMES (comma-separated) of folder IN as `cybrawl::cli::embedded_sprites()` into OUT,
# so the battle page can carry them wherever cybrawl-cli runs.
string(REPLACE "," ";" NAMES "${NAMES}")
set(entries "")
foreach(name IN LISTS NAMES)
  file(READ ${IN}/${name} content HEX)
  string(LENGTH "${content}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
  string(APPEND entries "    {\"${name}\", std::string_view(\"${escaped}\", ${byte_count})},\n")
endforeach()
file(WRITE ${OUT}.new "// Generated from assets/*.bmp.\n#include \"cli/replay_page_sprites.h\"\nnamespace cybrawl::cli {\nstd::span<const EmbeddedSprite> embedded_sprites() {\n  static const EmbeddedSprite sprites[] = {\n${entries}  };\n  return sprites;\n}\n}\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
