#include "cli/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/escaped_text.h"

namespace cybrawl::cli {

namespace {

// CLI11 puts the option's name and ": " before a check's message; the checks here name the option
// in their own words already.
std::string check_message(const CLI::ValidationError& e) {
    std::string_view text = e.what();
    const size_t cut = text.find(": ");
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 2));
}

// An option given last without its value(s): CLI11's message starts with the option's name.
std::string missing_value_message(const CLI::App& app, const CLI::ArgumentMismatch& e) {
    const std::string text = e.what();
    const std::string name = text.substr(0, text.find(':'));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) return text;
    return name + " needs " + option->get_type_name();
}

// The first argument no option took.
std::string leftover_message(const std::string& arg) {
    const bool looks_like_option = arg.size() > 1 && arg[0] == '-';
    return (looks_like_option ? "unknown option '" : "unexpected operand '") + arg + "'";
}

// "--name=" gives the option an empty value, as "--name ''" does; CLI11 would take the next
// argument as its value instead, so `--json= a.ai` would write the ranking over a bot.
Args with_empty_values_apart(const CLI::App& app, const Args& args) {
    Args apart;
    bool options_ended = false;
    for (const std::string& arg : args) {
        options_ended = options_ended || arg == "--";
        const std::string name = arg.substr(0, arg.size() - 1);
        const CLI::Option* option = arg.ends_with('=') && arg.starts_with("--") ? app.get_option_no_throw(name) : nullptr;
        if (options_ended || option == nullptr || option->get_type_size_min() == 0) {
            apart.push_back(arg);
            continue;
        }
        apart.push_back(name);
        apart.emplace_back();
    }
    return apart;
}

}  // namespace

int usage_error(const CommandText& command, const std::string& message, bool show_usage) {
    std::fprintf(stderr, "cybrawl-cli %s: %s\n", command.name.c_str(), escape_controls(message).c_str());
    if (show_usage) std::fprintf(stderr, "%s\n", command.help.substr(0, command.help.find('\n')).c_str());
    return 2;
}

int report_failure(std::string_view command, std::string_view message) {
    std::fprintf(stderr, "cybrawl-cli %.*s: %s\n", static_cast<int>(command.size()), command.data(),
                 escape_controls(message).c_str());
    return 1;
}

void set_up_parser(CLI::App& app) {
    app.allow_extras();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int parse_command_line(CLI::App& app, const Args& args, const CommandText& command) {
    const Args apart = with_empty_values_apart(app, args);
    std::vector<std::string> reversed(apart.rbegin(), apart.rend());  // CLI11 takes them from the back
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(command.help.c_str(), stdout);
        return 0;
    } catch (const CLI::ValidationError& e) {
        return usage_error(command, check_message(e), false);
    } catch (const CLI::ArgumentMismatch& e) {
        return usage_error(command, missing_value_message(app, e), true);
    } catch (const CLI::ParseError& e) {
        return usage_error(command, e.what(), true);
    }
    // CLI11 keeps the "--" that ends the options among what is left.
    for (const std::string& left : app.remaining())
        if (left != "--") return usage_error(command, leftover_message(left), true);
    return -1;
}

}  // namespace cybrawl::cli
