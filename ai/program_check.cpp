#include "ai/program_check.h"

#include <algorithm>
#include <map>
#include <memory>

#include "ai/actions.h"
#include "ai/command_table.h"
#include "ai/conditions.h"
#include "ai/interpreter.h"
#include "ai/language_cache.h"
#include "ai/line_fetch.h"
#include "ai/line_words.h"
#include "ai/recognition_mark.h"
#include "base/battle.h"
#include "base/numbers.h"
#include "base/text_lines.h"
#include "effects/close_weapons.h"
#include "effects/scanning.h"

namespace cybrawl {

namespace {

// The messages, one per kind, in the order of ProblemKind; %1 and %2 take the details.
constexpr std::string_view kMessages[] = {
    "\"%1\" is not a command: the unit skips this line; check the spelling",
    "\"if\" without \"then\": nothing runs; write \"if CONDITION then COMMAND\"",
    "\"%1\" is no condition the unit knows, so it never holds; check the words before \"then\"",
    "\"end if\" with no open block: remove it, or open the block with a line ending in \"then\"",
    "the block opened here is never closed: add \"end if\" after its last line",
    "more than 50 blocks are open here: close them with \"end if\"",
    "\"goto %1\" finds no line \"%1:\": add the label or correct the name",
    "\"goto %1\" does not find line %2: labels are matched as written, so write the label in lower case",
    "\"goto %1\" does not find line %2: goto looks at lines 1 to 498 only; move the label up",
    "label \"%1\" is also on line %2; goto always jumps to the first one, so rename this one",
    "lines from 500 on are never executed (a program runs lines 1 to 499): move this code up",
    "a program holds at most 1000 lines: the lines from here on cannot be loaded and are not checked",
    "this condition reads \"%1\" as the operator \"%2\": it takes one character, > < or =; for >=, <= or <> use \"if value\"",
    "this condition reads \"%1\" as %2: it takes a number of one or two digits; for larger numbers use \"if value\"",
    "\"%1\" is not an operator of \"if value\" (> < = <> >= <= => =<), so the test never holds",
    "more than 100 words: the unit's turn fails on this line; shorten it",
    "\"%1\" scans nothing: the scans are scan perimeter, scan position 1 to 8, cross scan, corner scan, "
    "scan forward, scan left, scan right and long range scan",
    "\"%1\" without \"~\" is the text %1, which counts as 0, not the variable: write \"~%1\" for its value",
    "\"/ %1\" divides by 0: the unit's turn fails on this line and the variable keeps its old value; "
    "divide by another number, or test the divisor with \"if value\" first",
    "\"%1\" gives no value: it empties the variable, which then counts as 0; write the value after the name, "
    "as in \"assign v1 25\"",
    "\"debug on\" traces this unit only when it is the watched one: give its battle-list number to the debug "
    "unit box (cybrawl-cli battle --watch N)",
};
static_assert(std::size(kMessages) == static_cast<size_t>(ProblemKind::DebugOnlyWhenWatched) + 1);

std::string message_of(ProblemKind kind, std::string_view first, std::string_view second) {
    std::string text(kMessages[static_cast<size_t>(kind)]);
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at)) {
        std::string_view value = text[at + 1] == '1' ? first : text[at + 1] == '2' ? second : std::string_view("%");
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

// The neutral unit a line is read with: alive, fuelled, armed, in mid-map, its variables "0" so
// that a word that reads one keeps its place in the line.
constexpr int kBlockUnit = 1;  // follows the blocks through the program in text order
constexpr int kLineUnit = 2;   // reads each line alone, outside any block
constexpr int kOtherUnit = 3;  // what the enemy macros find

void set_up_neutral_battle(Battle& b) {
    BattleState& s = b.state;
    s.cell_w = 207;
    s.cell_h = 203;
    s.max_damage = 10;
    for (int slot : {kBlockUnit, kLineUnit, kOtherUnit}) {
        Unit& u = s.unit(slot);
        u.unit_ai_file = "checked";
        u.pos_x = static_cast<int16_t>(s.cell_w * (slot == kOtherUnit ? 30 : 15));
        u.pos_y = static_cast<int16_t>(s.cell_h * 15);
        u.heading = kNorth;
        u.fuel = 2500;
        u.ammo = 30;
        u.burn_rate = 1;
        u.scan_result = "nothing";
        u.unit_name = "#" + std::to_string(slot) + " checked";
        for (int v = 1; v <= kVariableCount; ++v) u.program.variables[v] = "0";
    }
}

class Checker {
public:
    Checker(const std::vector<std::string>& lines) : lines_(lines), b_(std::make_unique<Battle>()) {
        set_up_neutral_battle(*b_);
    }

    std::vector<ProgramProblem> run();

private:
    void add(int line, ProblemKind kind, std::string_view first = {}, std::string_view second = {}) {
        problems_.push_back({line, kind, message_of(kind, first, second), std::string(first)});
    }
    // A problem whose message names another line of the program.
    void add_with_line(int line, ProblemKind kind, std::string_view first, int other_line) {
        add(line, kind, first, std::to_string(other_line));
        problems_.back().other_line = other_line;
    }
    void check_labels(int count);
    void follow_blocks(int n);
    void check_line_alone(int n);
    // One sweep over `line` as the command table sees it; a condition's command is swept in
    // turn as if the test held. `consumed` is the mark the line starts with.
    void sweep(int n, std::string_view line, RecognitionMark consumed, int depth);
    // What the rows of one sweep found out about its line.
    struct SweepFindings {
        bool condition = false;  // the line is a condition (or, after "math", no longer one)
        bool jumps = false;      // a "goto" row matched
    };
    // Reads one matching row of `line` (`only_row`: the only one), leaving in `command` what a
    // holding condition runs. False when the row's problem ends the line's check.
    bool read_row(int n, std::string_view line, const CommandRowMatch& row, bool only_row, SweepFindings& found,
                  std::string& command);
    // The problems the line's recognition mark shows, once every row was read.
    void judge_recognition(int n, std::string_view line, RecognitionMark mark, const SweepFindings& found);
    bool operator_trap(int n, std::string_view line, const CommandRowMatch& row);
    // Words `first`, `first` + `step`, ... up to `last` of the split line, read as numbers.
    void bare_variable_trap(int n, int words, int first, int last, int step);
    void math_traps(int n, int words);
    void assign_trap(int n, std::string_view line);
    void check_goto(int n, std::string_view line);

    const std::vector<std::string>& lines_;
    std::unique_ptr<Battle> b_;
    LanguageCache cache_;
    std::vector<ProgramProblem> problems_;
    std::vector<int> open_headers_;  // lines of the blocks open in text order
    bool debug_noted_ = false;
};

std::string_view raw_line(const std::vector<std::string>& lines, int n) { return lines[static_cast<size_t>(n - 1)]; }

// "v0" to "v9" in any case: a variable's name where its value was surely meant.
bool is_variable_name(std::string_view word) {
    return word.size() == 2 && (word[0] == 'v' || word[0] == 'V') && word[1] >= '0' && word[1] <= '9';
}

// The word after the first "/" of `raw` that is written as a number reading 0 (not a variable or
// macro, whose value only the battle knows); "" when there is none.
std::string_view written_zero_divisor(std::string_view raw) {
    std::string_view before;
    size_t at = 0;
    while (at < raw.size()) {
        const size_t start = raw.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(raw.find_first_of(" \t", start), raw.size());
        const std::string_view word = raw.substr(start, end - start);
        if (before == "/" && !contains(word, "~") && !contains(word, "#") && numeric_prefix(word) == 0) return word;
        before = word;
        at = end;
    }
    return {};
}

void Checker::check_labels(int count) {
    std::map<std::string_view, int> first_line;
    for (int n = 1; n <= std::min(count, kLastLabelLine); ++n) {
        std::string_view line = trim_spaces(raw_line(lines_, n));
        if (line.size() < 2 || line.back() != ':') continue;
        auto [at, inserted] = first_line.emplace(line, n);
        if (!inserted) add_with_line(n, ProblemKind::DuplicateLabel, line, at->second);
    }
}

void Checker::follow_blocks(int n) {
    BattleState& s = b_->state;
    s.current_unit = kBlockUnit;
    AiProgram& p = s.current().program;
    const int depth_before = p.if_depth;
    p.program_counter = static_cast<int16_t>(n);
    switch (fetch_line(*b_, cache_).outcome) {
        case FetchOutcome::UnmatchedEndIf: add(n, ProblemKind::UnmatchedEndIf); break;
        case FetchOutcome::TooManyBlocks: add(n, ProblemKind::TooManyBlocks); break;
        case FetchOutcome::TooManyWords: add(n, ProblemKind::TooManyWords); break;
        case FetchOutcome::Fetched:
        case FetchOutcome::NoLine:
        case FetchOutcome::NoUnitFound: break;
    }
    // A label closes every block, "end if" the innermost, a line ending in "then" opens one.
    if (p.if_depth == 0) open_headers_.clear();
    else if (p.if_depth > depth_before) open_headers_.push_back(n);
    else if (p.if_depth < depth_before && !open_headers_.empty()) open_headers_.pop_back();
}

void Checker::check_line_alone(int n) {
    BattleState& s = b_->state;
    s.current_unit = kLineUnit;
    AiProgram& p = s.current().program;
    for (std::string& header : p.if_stack) header.clear();
    p.if_depth = 0;
    p.program_counter = static_cast<int16_t>(n);
    // "end if" fails here, where no block is open; the block unit has judged it already, and so
    // it has a line too long to expand.
    if (fetch_line(*b_, cache_).outcome != FetchOutcome::Fetched) return;
    const std::string line = s.current_line;
    sweep(n, line, s.line_consumed, 0);
}

bool Checker::operator_trap(int n, std::string_view line, const CommandRowMatch& row) {
    const OperatorReading reading = read_operator_form(line, row.compared);
    // The words the player wrote after the head: the operator and the number.
    std::string_view rest = trim_spaces(line.substr(row.literal.size()));
    const size_t space = rest.find(' ');
    const std::string_view op = rest.substr(0, space);
    if (op.empty()) return false;
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    const std::string_view number = rest.substr(0, rest.find(' '));
    if (op.size() != 1 || op[0] != reading.op) {
        add(n, ProblemKind::OperatorReadPartly, op, std::string_view(&reading.op, reading.op ? 1 : 0));
        return true;
    }
    if (numeric_prefix(number) != reading.number) {
        add(n, ProblemKind::NumberReadPartly, number, macro_text(static_cast<long long>(reading.number)));
        return true;
    }
    return false;
}

void Checker::bare_variable_trap(int n, int words, int first, int last, int step) {
    for (int k = first; k <= std::min(words, last); k += step) {
        const std::string_view word = word_at(b_->state, words, k);
        if (is_variable_name(word)) return add(n, ProblemKind::BareVariable, word);
    }
}

void Checker::math_traps(int n, int words) {
    const BattleState& s = b_->state;
    // Each "a op b" from word 4 on is worked out, as math_command does.
    for (int k = 4; k <= words; k += 2) {
        const std::string_view op = word_at(s, words, k + 1);
        if (op != "+" && op != "-" && op != "*" && op != "/") continue;
        bare_variable_trap(n, words, k, k + 2, 2);
        if (op != "/" || numeric_prefix(word_at(s, words, k + 2)) != 0) continue;
        const std::string_view divisor = written_zero_divisor(raw_line(lines_, n));
        if (!divisor.empty()) return add(n, ProblemKind::DivisionByZero, divisor);
    }
}

void Checker::assign_trap(int n, std::string_view line) {
    // assign_command: the name is characters 8 and 9, the value starts at character 11.
    const std::string_view trimmed = trim_spaces(line);
    if (trimmed.size() != 9 || !is_variable_name(trimmed.substr(7, 2))) return;
    add(n, ProblemKind::AssignWithoutValue, trimmed);
}

void Checker::check_goto(int n, std::string_view line) {
    const std::string_view raw = raw_line(lines_, n);
    if (contains(raw, "~") || contains(raw, "#")) return;  // the label is computed while the battle runs
    const std::string_view label = goto_label(line);
    const AiProgram& p = b_->state.unit(kBlockUnit).program;
    if (find_label(p, label) != 0) return;
    const std::string wanted = std::string(label) + ":";
    for (int k = 1; k <= static_cast<int>(lines_.size()); ++k) {
        std::string_view candidate = trim_spaces(raw_line(lines_, k));
        if (k <= kLastLabelLine && iequals_ascii(candidate, wanted))
            return add_with_line(n, ProblemKind::LabelCase, label, k);
        if (k > kLastLabelLine && candidate == wanted) return add_with_line(n, ProblemKind::LabelOutOfReach, label, k);
    }
    add(n, ProblemKind::MissingLabel, label);
}

bool Checker::read_row(int n, std::string_view line, const CommandRowMatch& row, bool only_row, SweepFindings& found,
                       std::string& command) {
    BattleState& s = b_->state;
    switch (row.role) {
        case CommandRole::Action:
            if (row.literal == "debug on" && !debug_noted_) {
                debug_noted_ = true;
                add(n, ProblemKind::DebugOnlyWhenWatched);
            }
            if (row.literal == "assign") assign_trap(n, line);
            return true;
        case CommandRole::Condition:
            found.condition = true;
            command = trim_spaces(fixed_head_command(line, row.literal));
            return true;
        case CommandRole::OperatorCondition:
            found.condition = true;
            if (operator_trap(n, line, row)) return false;
            command = read_operator_form(line, row.compared).command;
            return true;
        case CommandRole::ValueCondition:
        case CommandRole::Math: {
            found.condition = row.role == CommandRole::ValueCondition;
            s.current_line = line;
            int words = 0;
            try {
                words = split_words(s);
            } catch (const ExecutionFault&) {
                add(n, ProblemKind::TooManyWords);
                return false;
            }
            if (!found.condition) {
                math_traps(n, words);
                return true;
            }
            bare_variable_trap(n, words, 3, 5, 2);
            std::string_view op = trim_spaces(word_at(s, words, 4));
            if (!is_value_operator(op)) {
                add(n, ProblemKind::UnknownValueOperator, op);
                return false;
            }
            value_condition_command(s, words, command);
            return true;
        }
        case CommandRole::Goto:
            found.jumps = true;
            check_goto(n, line);
            return true;
        case CommandRole::Scan: {
            const std::string_view trimmed = trim_spaces(line);
            const ScanCommand scan = scan_command_of(trimmed);
            // Conditions on the scan result and jumps to labels such as "scanner" come here too.
            const bool alone = only_row && !starts_with(trimmed, "if ");
            if (alone && (scan == ScanCommand::None || (scan == ScanCommand::Position && !scan_position_is_valid(trimmed))))
                add(n, ProblemKind::NoScan, trimmed);
            return true;
        }
    }
    return true;
}

void Checker::judge_recognition(int n, std::string_view line, RecognitionMark mark, const SweepFindings& found) {
    const std::string_view trimmed = trim_spaces(line);
    // The label and the jump work whatever letters their names hold ('lift:', 'goto lift').
    if (mark == kMissingThen && !contains(line, ":") && !found.jumps) return add(n, ProblemKind::MissingThen);
    if (mark == kUnrecognised) {
        // A line made of variables becomes its command only in the battle.
        if (!contains(to_lower_ascii(raw_line(lines_, n)), "~v")) add(n, ProblemKind::Unrecognised, trimmed);
        return;
    }
    if (!found.condition && starts_with(trimmed, "if ") && contains(trimmed, "then") && !contains(line, ":"))
        add(n, ProblemKind::UnknownCondition, trim_spaces(trimmed.substr(0, trimmed.find("then"))));
}

void Checker::sweep(int n, std::string_view line, RecognitionMark consumed, int depth) {
    const std::string_view trimmed = trim_spaces(line);
    const std::vector<CommandRowMatch> rows = matching_command_rows(line);
    bool matched = !rows.empty() || contains(line, "password");
    SweepFindings found;
    for (const CommandRowMatch& row : rows) {
        std::string command;
        if (!read_row(n, line, row, rows.size() == 1, found, command)) return;
        // A holding condition sweeps its command from the top; the line is shorter each time.
        if (!command.empty() && depth < kIfStackSize) sweep(n, command, kUnrecognised, depth + 1);
    }
    for (std::string_view weapon : kCloseWeaponCommands)
        if (trimmed == weapon) matched = true;
    judge_recognition(n, line, recognition_mark(line, matched ? kRecognised : consumed), found);
}

std::vector<ProgramProblem> Checker::run() {
    int count = static_cast<int>(lines_.size());
    if (count > kProgramLines) {
        add(kProgramLines + 1, ProblemKind::TooManyLines);
        count = kProgramLines;
    }
    for (int slot : {kBlockUnit, kLineUnit})
        for (int n = 1; n <= count; ++n) b_->state.unit(slot).program.program_lines.set(n, std::string(raw_line(lines_, n)));

    check_labels(count);
    for (int n = 1; n <= std::min(count, kLastExecutedLine); ++n) {
        if (is_blank_or_comment(raw_line(lines_, n))) continue;
        follow_blocks(n);
        check_line_alone(n);
    }
    for (int header : open_headers_) add(header, ProblemKind::OpenBlock);
    for (int n = kLastExecutedLine + 1; n <= count; ++n) {
        if (!is_blank_or_comment(raw_line(lines_, n))) {
            add(n, ProblemKind::NeverExecuted);
            break;
        }
    }
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const ProgramProblem& a, const ProgramProblem& b) { return a.line < b.line; });
    return std::move(problems_);
}

}  // namespace

bool is_note(ProblemKind kind) { return kind == ProblemKind::DebugOnlyWhenWatched; }

std::vector<ProgramProblem> check_program(const std::vector<std::string>& lines) { return Checker(lines).run(); }

std::vector<std::string> program_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    std::string_view line;
    // One line past what a program holds is enough to report the rest; a huge text costs no more.
    while (lines.size() <= static_cast<size_t>(kProgramLines) && next_text_line(text, pos, line)) lines.emplace_back(line);
    return lines;
}

}  // namespace cybrawl
