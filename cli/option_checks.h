// The checks the option parser makes of values: file names that are not empty, whole numbers in a
// range. Each message names the option, as the usage errors print it.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "cli/cli_options.h"

namespace cybrawl::cli {

// "" is no file: `problem` when the value is empty.
CLI::Validator file_name(const std::string& problem);

// "--dir needs a file name, got an empty one", for an option naming a file or a folder.
CLI::Validator file_name_of(const std::string& option);

// What a whole-number option takes: digits only, no sign or base prefix, from `least` to `most`;
// `what` words it for the message ("a number from 1 to 256").
struct WholeNumber {
    uint64_t least;
    uint64_t most;
    const char* what;
};

constexpr WholeNumber kAnySeed{0, UINT64_MAX, "a whole number"};
constexpr WholeNumber kJobCount{1, kMostJobs, "a number from 1 to 256"};

CLI::Validator whole_number(const std::string& option, const WholeNumber& range);

// An option holding a whole number: CLI11's own conversion would read "010" as 8 and take a sign.
template <typename Number>
CLI::Option* add_whole_number(CLI::App& app, const std::string& option, Number& value, const WholeNumber& range) {
    CLI::Option* added = app.add_option_function<std::string>(option, [&value](const std::string& text) {
        uint64_t number = 0;
        parse_whole_number(text, number);
        value = static_cast<Number>(number);
    });
    return added->type_name("N")->check(whole_number(option, range));
}

}  // namespace cybrawl::cli
