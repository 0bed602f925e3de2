/*
 * Builds CLI11 validators, which accept a value by returning an empty string and refuse it by
 * returning the message to show.
 */
#include "cli/option_checks.h"

namespace cybrawl::cli {

CLI::Validator file_name(const std::string& problem) {
    return CLI::Validator([problem](std::string& text) { return text.empty() ? problem : std::string(); }, "");
}

CLI::Validator file_name_of(const std::string& option) {
    return file_name(option + " needs a file name, got an empty one");
}

CLI::Validator whole_number(const std::string& option, const WholeNumber& range) {
    // `option` and `range` are captured by copy because the validator outlives this call;
    // `range.what` stays a bare pointer, so it must point to lasting text such as a literal.
    return CLI::Validator(
        [option, range](std::string& text) {
            uint64_t number = 0;
            if (parse_whole_number(text, number) && number >= range.least && number <= range.most) return std::string();
            return option + " needs " + range.what + ", got '" + text + "'";
        },
        "");
}

}  // namespace cybrawl::cli
