// encode, decode, sign-map and check-map: the file tools of cybrawl-cli.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ai/ai_file.h"
#include "base/file_paths.h"
#include "base/game_messages.h"
#include "base/random.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/option_checks.h"
#include "maps/map_file.h"

namespace cybrawl::cli {

namespace {

// Each entry feeds both the help text in text_of and the count check in parse_operands, so
// `operand_count` has to agree with the file names written out in `operands`.
struct Command {
    const char* name;
    const char* operands;     // for the usage line
    const char* description;  // what it does, for --help
    size_t operand_count;
};

constexpr Command kEncode{"encode", "PROGRAM.txt OUT.ai",
                          "Stores a program text (CR LF or LF line ends) as an AI file with CR LF line ends.\n"
                          "The program's final line end is optional; a fresh key is drawn for every file.\n"
                          "A program no reader would load (more than 1000 lines, or a line longer than 1000\n"
                          "characters) is refused with exit 1 and no file is written.\n",
                          2};
constexpr Command kDecode{"decode", "[--password TEXT] FILE.ai",
                          "Prints the program text of an AI file on stdout, every line ended by CR LF.\n"
                          "A file with a password line opens, as develop mode opens it, only when TEXT matches\n"
                          "(trimmed, in any letter case); otherwise it exits 1 with the game's message.\n"
                          "The password keeps honest people honest: an AI file is not encrypted.\n",
                          1};
constexpr Command kSignMap{"sign-map", "IN OUT",
                           "Writes the map IN to OUT as the map editor's \"Save Changes\" would: 32 lines of\n"
                           "45 codes (unknown or missing codes become 0) and a fresh \"chksum=\" line.\n",
                           2};
constexpr Command kCheckMap{"check-map", "FILE",
                            "Exits 0 when the map's checksum holds, otherwise 1 with the game's message.\n", 1};

CommandText text_of(const Command& command) {
    // The usage line is built first because a CommandText's help must start with it; sign-map
    // gives "usage: cybrawl-cli sign-map IN OUT", followed by its description.
    return {command.name, std::string("usage: cybrawl-cli ") + command.name + " " + command.operands + "\n" +
                              command.description};
}

// -1 when `operands` holds the command's file names, else the exit code: 0 after --help, 2 after
// a usage error. With `password`, the command takes --password TEXT into it.
int parse_operands(const Command& command, const Args& args, std::vector<std::string>& operands,
                   std::string* password = nullptr) {
    const CommandText text = text_of(command);
    CLI::App app;
    set_up_parser(app);
    // Only decode passes a pointer here, so the option does not exist in the other commands'
    // parsers.
    if (password) app.add_option("--password", *password)->type_name("TEXT");
    // set_up_parser lets the last of a repeated option win; without TakeAll the file names would
    // overwrite one another. Any number is gathered here, so that the count below can be compared
    // and named in the message.
    app.add_option("FILE", operands)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(file_name("a file name is empty"));
    if (int code = parse_command_line(app, args, text); code >= 0) return code;
    // Counted only once parsing has said to go on, so --help works without any file name. One name
    // given to sign-map yields "expected 2 file names, got 1".
    if (operands.size() != command.operand_count) {
        const std::string expected = std::to_string(command.operand_count) + " file name" +
                                     (command.operand_count == 1 ? "" : "s");
        return usage_error(text, "expected " + expected + ", got " + std::to_string(operands.size()), true);
    }
    return -1;
}

int fail(const Command& command, const std::string& message) { return report_failure(command.name, message); }

// The program as develop mode's code box holds it: CR LF line ends, the file's last line end
// dropped because the encoder appends one of its own.
std::string program_text_of(std::string_view bytes) {
    // Exactly one line end goes: "A\r\n\r\n" becomes "A\r\n", so a blank last line survives. A CR
    // is dropped only when it stood before the removed LF.
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    }
    std::string text;
    // Room for one added CR per 16 bytes; a file of shorter LF lines merely makes the string grow
    // again.
    text.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a bare LF gains a CR: "a\nb" becomes "a\r\nb", while "a\r\nb" passes unchanged, so
        // mixed line ends come out uniform. The test for i == 0 keeps the look back inside the
        // text when the file starts with LF.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
        text += bytes[i];
    }
    return text;
}

}  // namespace

int run_encode_command(const Args& args) {
    std::vector<std::string> files;
    if (int code = parse_operands(kEncode, args, files); code >= 0) return code;
    FileContent program = read_file(files[0]);
    if (!program.ok) return fail(kEncode, program.error);
    const std::string text = program_text_of(program.bytes);
    // Tested on the converted text, the same string that is encoded below, and before files[1] is
    // passed to anything, so a refused program leaves the output path alone.
    const std::string problem = stored_program_problem(text);
    if (!problem.empty())
        return fail(kEncode, files[0] + ": " + problem + "; an AI file holding it would be refused as damaged");
    Random rng;
    std::string error = encode_ai_file(files[1], text, rng);
    if (!error.empty()) return fail(kEncode, error);
    return 0;
}

int run_decode_command(const Args& args) {
    std::vector<std::string> files;
    std::string password;
    if (int code = parse_operands(kDecode, args, files, &password); code >= 0) return code;
    DecodedAiFile file = decode_ai_file(files[0]);
    if (!file.ok) return fail(kDecode, file.error);
    // The password is part of the decoded lines, so the file has to be decoded before it can be
    // compared. Nothing has gone to stdout yet, which leaves a refused file with no partial
    // output.
    if (!password_opens(file_password(file.lines), password))
        return fail(kDecode, files[0] + ": " + std::string(messages::kPasswordRequired) + " (give it with --password TEXT)");
    for (const std::string& line : file.lines) {
        // Written by length rather than as a C string, so a zero byte in a line would not cut it
        // short.
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputs("\r\n", stdout);
    }
    // The results of the single writes are not looked at: a failed one leaves the stream's error
    // flag set, and ferror finds it here even when the last flush succeeds.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : fail(kDecode, "cannot write the program text to stdout");
}

int run_sign_map_command(const Args& args) {
    std::vector<std::string> files;
    if (int code = parse_operands(kSignMap, args, files); code >= 0) return code;
    MapFile in = read_map_file(files[0]);
    if (!in.ok) return fail(kSignMap, in.error);
    // checksum_holds is not asked here, so a map that check-map turns down for its checksum can
    // still be signed anew.
    std::string error = save_map_file(files[1], editor_codes(in.map));
    if (!error.empty()) return fail(kSignMap, error);
    return 0;
}

int run_check_map_command(const Args& args) {
    std::vector<std::string> files;
    if (int code = parse_operands(kCheckMap, args, files); code >= 0) return code;
    MapFile map = read_map_file(files[0]);
    if (!map.ok) return fail(kCheckMap, map.error);
    // A file that cannot be read as a map and a map with a wrong checksum both exit 1; only the
    // message tells them apart.
    if (!checksum_holds(map.map)) return fail(kCheckMap, files[0] + ": " + std::string(messages::kChecksumFailure));
    return 0;
}

}  // namespace cybrawl::cli
