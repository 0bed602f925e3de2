# Writes IN as a C++ string constant `cybrawl::kBuiltinDefaultMap` into OUT.
file(READ ${IN} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
file(WRITE ${OUT} "// Generated from assets/default.dat.\n#include <string_view>\nnamespace cybrawl {\nextern const std::string_view kBuiltinDefaultMap;\nconst std::string_view kBuiltinDefaultMap = \"${escaped}\";\n}\n")
