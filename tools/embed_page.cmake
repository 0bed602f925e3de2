# Writes the battle page's template (HTML) and script (SCRIPT) into OUT as string constants, with
# the script's SHA-256 for the page's content security policy.
function(escaped_hex file out_var)
  file(READ ${file} content HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
  set(${out_var} "${escaped}" PARENT_SCOPE)
endfunction()
escaped_hex(${HTML} page)
escaped_hex(${SCRIPT} script)
file(SHA256 ${SCRIPT} script_hash)
file(WRITE ${OUT}.new "// Generated from cli/replay_page.html and cli/replay_page.js.\n#include <string_view>\nnamespace cybrawl::cli {\nextern const std::string_view kReplayPageTemplate;\nextern const std::string_view kReplayPageScript;\nextern const std::string_view kReplayPageScriptSha256;\nconst std::string_view kReplayPageTemplate = \"${page}\";\nconst std::string_view kReplayPageScript = \"${script}\";\nconst std::string_view kReplayPageScriptSha256 = \"${script_hash}\";\n}\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
