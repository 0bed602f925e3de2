// encode, decode, sign-map and check-map: the file tools of cybrawl-cli.
#include <cstdio>
#include <string>
#include <string_view>

#include "ai/ai_file.h"
#include "base/file_paths.h"
#include "base/game_messages.h"
#include "base/random.h"
#include "cli/commands.h"
#include "maps/map_file.h"

namespace cybrawl::cli {

namespace {


struct Command {
    const char* name;
    const char* operands;     // for the usage line
    const char* description;  // what it does, for --help
    size_t operand_count;
};

constexpr Command kEncode{"encode", "PROGRAM.txt OUT.ai",
                          "Stores a program text (CR LF or LF line ends) as an AI file with CR LF line ends.\n"
                          "The program's final line end is optional; a fresh key is drawn for every file.\n",
                          2};
constexpr Command kDecode{"decode", "FILE.ai",
                          "Prints the program text of an AI file on stdout, every line ended by CR LF.\n", 1};
constexpr Command kSignMap{"sign-map", "IN OUT",
                           "Writes the map IN to OUT as the map editor's \"Save Changes\" would: 32 lines of\n"
                           "45 codes (unknown or missing codes become 0) and a fresh \"chksum=\" line.\n",
                           2};
constexpr Command kCheckMap{"check-map", "FILE",
                            "Exits 0 when the map's checksum holds, otherwise 1 with the game's message.\n", 1};

void print_usage(const Command& command, std::FILE* to, bool with_description) {
    std::fprintf(to, "usage: cybrawl-cli %s %s\n", command.name, command.operands);
    if (with_description) std::fputs(command.description, to);
}

// 0 when `args` are the command's operands, 2 after a usage error, -1 after --help (exit 0).
int check_operands(const Command& command, const Args& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            print_usage(command, stdout, true);
            return -1;
        }
    }
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "cybrawl-cli %s: unknown option '%s'\n", command.name, arg.c_str());
            print_usage(command, stderr, false);
            return 2;
        }
    }
    for (const std::string& arg : args) {
        if (arg.empty()) {
            std::fprintf(stderr, "cybrawl-cli %s: a file name is empty\n", command.name);
            print_usage(command, stderr, false);
            return 2;
        }
    }
    if (args.size() != command.operand_count) {
        std::fprintf(stderr, "cybrawl-cli %s: expected %zu file name%s, got %zu\n", command.name,
                     command.operand_count, command.operand_count == 1 ? "" : "s", args.size());
        print_usage(command, stderr, false);
        return 2;
    }
    return 0;
}

int fail(const Command& command, const std::string& message) {
    std::fprintf(stderr, "cybrawl-cli %s: %s\n", command.name, message.c_str());
    return 1;
}

// The program as develop mode's code box holds it: CR LF line ends, the file's last line end
// dropped because the encoder appends one of its own.
std::string program_text_of(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
        text += bytes[i];
    }
    return text;
}

}  // namespace

int run_encode_command(const Args& args) {
    if (int code = check_operands(kEncode, args)) return code < 0 ? 0 : code;
    FileContent program = read_file(args[0]);
    if (!program.ok) return fail(kEncode, program.error);
    Random rng;
    std::string error = encode_ai_file(args[1], program_text_of(program.bytes), rng);
    if (!error.empty()) return fail(kEncode, error);
    return 0;
}

int run_decode_command(const Args& args) {
    if (int code = check_operands(kDecode, args)) return code < 0 ? 0 : code;
    DecodedAiFile file = decode_ai_file(args[0]);
    if (!file.ok) return fail(kDecode, file.error);
    for (const std::string& line : file.lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputs("\r\n", stdout);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail(kDecode, "cannot write the program text to stdout");
}

int run_sign_map_command(const Args& args) {
    if (int code = check_operands(kSignMap, args)) return code < 0 ? 0 : code;
    MapFile in = read_map_file(args[0]);
    if (!in.ok) return fail(kSignMap, in.error);
    std::string error = save_map_file(args[1], editor_codes(in.map));
    if (!error.empty()) return fail(kSignMap, error);
    return 0;
}

int run_check_map_command(const Args& args) {
    if (int code = check_operands(kCheckMap, args)) return code < 0 ? 0 : code;
    MapFile map = read_map_file(args[0]);
    if (!map.ok) return fail(kCheckMap, map.error);
    if (!checksum_holds(map.map)) return fail(kCheckMap, args[0] + ": " + std::string(messages::kChecksumFailure));
    return 0;
}

}  // namespace cybrawl::cli
