/*
 * Keeps the language's reference as one constant table and finds the entry that a column of a
 * program line points at. The table is handed out whole as a span, while a lookup takes one line
 * and a column counted from 0. A label or comment line is settled first, from its shape alone. For
 * other lines a lower-case copy is searched for each word of each entry, and the longest
 * standalone word over the column decides. Nothing is stored between calls, and the hits point
 * into the table, so their entry pointers stay valid as long as the program runs.
 */
#include "ai/language_reference.h"

#include <iterator>

#include "base/numbers.h"

namespace cybrawl {

namespace {

using K = ReferenceKind;

// The topics are named constants so that entries under one heading carry exactly the same text.
// They stand in the order in which the table uses them, and the table keeps the entries of a topic
// together.
constexpr std::string_view kIdentity = "Unit Identification and Security";
constexpr std::string_view kDebugging = "Debugging";
// This topic has two entries for "if": the one-line form, found by "if" or "then", and the block
// form, found by "end if" or "endif". It also holds the label entry, which has no word to be found
// by.
constexpr std::string_view kBranching = "Program Branching";
// The macros and the ~v variables stand under this topic alone. Their words begin with '#' or '~',
// which is why is_word_character counts both signs as part of a word.
constexpr std::string_view kValues = "Values";
constexpr std::string_view kDamage = "Unit Damage Status and Repairs";
constexpr std::string_view kRandom = "Randomizing Units AI";
constexpr std::string_view kScanning = "Scanning for objects and other units";
constexpr std::string_view kMovement = "Movement and location";
constexpr std::string_view kWeapons = "Weapons Control";
constexpr std::string_view kProtection = "Protection";

// In the help page's order. The texts are the page's own: a test holds help.rtf to them.
constexpr ReferenceEntry kReference[] = {
    {kIdentity, K::Directive, "name TEXT", "name",
     "the unit's name in the battle (up to 10 characters); costs no turn.", "name Rover"},
    {kIdentity, K::Directive, "author TEXT", "author",
     "who wrote the program (up to 30 characters); costs no turn.", "author Ada"},
    {kIdentity, K::Directive, "password TEXT", "password",
     "protects the file: Develop Mode opens it, and the debug display runs it, only when the setup screen's "
     "Security Password is the same (letter case and blanks aside).",
     "password tango"},
    {kIdentity, K::Command, "iff code TEXT", "iff code",
     "identify friend or foe: units with equal codes scan each other as \"friend\". In a tournament every other "
     "unit is an enemy.",
     "iff code blue team"},
    {kDebugging, K::Command, "debug on", "debug on",
     "from now on every line this unit executes, every condition that holds, every scan result and every error "
     "goes to the Debug Watch - but only while this unit is the watched one (its battle-list number in \"Debug "
     "Display On for Unit # >\", or --watch N for cybrawl-cli).",
     "debug on"},
    {kDebugging, K::Command, "debug off", "debug off", "stops the trace.", "debug off"},
    {kDebugging, K::Command, "beep", "beep", "sounds the system beep when \"Sound Effects On\" is ticked.",
     "if scan found enemy then beep"},
    {kBranching, K::Directive, "label:", "",
     "a line holding a colon names a place to jump to. Labels are case-sensitive: goto looks for the name in lower "
     "case, so write the label line in lower case. A label line costs a turn and closes every open block.",
     "hunt:"},
    {kBranching, K::Command, "goto LABEL", "goto",
     "continues at the label (lines 1 to 498 are searched). A missing label ends the turn and the program goes on "
     "with the next line.",
     "goto hunt"},
    {kBranching, K::Condition, "if CONDITION then COMMAND", "if|then",
     "runs the command in the same turn when the condition holds. Conditions may be nested: if facing north then "
     "if bump barrier then turn right.",
     "if scan found enemy then fire weapon"},
    {kBranching, K::Directive, "if CONDITION then ... end if", "end if|endif",
     "a line ending in \"then\" opens a block; every line up to \"end if\" (or \"endif\") runs only while the "
     "condition holds, tested again for each line. Up to 50 blocks may be open.",
     "if shield is down then"},
    {kBranching, K::Condition, "if value A OP B then COMMAND", "if value",
     "compares two numbers; OP is one of > < = <> >= <= => =<. Write ~v1 for a variable: v1 alone is the text "
     "\"v1\", which counts as 0.",
     "if value ~v1 >= #cur_ammo then goto reload"},
    {kBranching, K::Command, "assign vN TEXT", "assign",
     "stores the text in variable vN (v0 to v9); ~vN in a later line is replaced by it. With no text it empties "
     "the variable.",
     "assign v1 25"},
    {kBranching, K::Command, "math vN = A OP B", "math",
     "arithmetic with + - * /; the result goes into vN. Division by zero ends the turn and vN keeps its text.",
     "math v2 = ~v1 * 2"},
    {kValues, K::Variable, "~v0 ... ~v9", "~v0|~v1|~v2|~v3|~v4|~v5|~v6|~v7|~v8|~v9",
     "the text of variable v0 to v9 (set by assign or math), put in place of the word before the line runs.",
     "if value ~v1 >= #cur_ammo then goto reload"},
    {kValues, K::Macro, "#cur_fuel", "#cur_fuel", "the unit's fuel now.", "if value #cur_fuel < 500 then goto home"},
    {kValues, K::Macro, "#max_fuel", "#max_fuel", "the starting fuel of the battle's settings.",
     "math v1 = #max_fuel / 2"},
    {kValues, K::Macro, "#cur_ammo", "#cur_ammo", "the unit's ammunition now.",
     "if value #cur_ammo > 100 then fire weapon"},
    {kValues, K::Macro, "#set_ammo", "#set_ammo", "the starting ammunition of the battle's settings.",
     "math v1 = #set_ammo - #cur_ammo"},
    {kValues, K::Macro, "#cur_life", "#cur_life", "the damage the unit has taken.",
     "if value #cur_life > 5 then raise shield"},
    {kValues, K::Macro, "#max_life", "#max_life", "the maximum damage of the battle's settings.",
     "math v1 = #max_life - #cur_life"},
    {kValues, K::Macro, "#cur_head", "#cur_head", "the heading: 1 north, 2 east, 3 south, 4 west.",
     "if value #cur_head = 1 then turn right"},
    {kValues, K::Macro, "#cur_score", "#cur_score", "the unit's score so far.", "assign v3 #cur_score"},
    {kValues, K::Macro, "#random", "#random", "the number the last generate random drew (1 to 4).",
     "math v1 = #random * 10"},
    {kValues, K::Macro, "#burn", "#burn", "the fuel each move or turn burns: 1 at the start; hits, mines, flags and failed repairs raise it.",
     "assign v4 #burn"},
    {kValues, K::Macro, "#scan", "#scan",
     "the last scan's result as a number: 0 nothing, 1 barrier, 2 enemy, 3 mine, 4 friend, 5 flag (self when a "
     "long range scan sees the unit itself).",
     "if value #scan = 2 then fire weapon"},
    {kValues, K::Macro, "#shield", "#shield", "1 while the shield is up, else 0.",
     "if value #shield = 0 then raise shield"},
    {kValues, K::Macro, "#x_pos", "#x_pos", "the unit's column, 0 to 44.", "if value #x_pos < #enemy_x then goto east"},
    {kValues, K::Macro, "#y_pos", "#y_pos", "the unit's row, 0 (the north edge) to 31.", "if value #y_pos > #enemy_y then goto north"},
    {kValues, K::Macro, "#enemy_d", "#enemy_d", "the damage of the nearest other living unit, friend or foe (nearest counted in steps across plus "
     "steps down).",
     "if value #enemy_d > 8 then goto attack"},
    {kValues, K::Macro, "#enemy_h", "#enemy_h", "the heading of the nearest other living unit (1 north to 4 west).",
     "assign v5 #enemy_h"},
    {kValues, K::Macro, "#enemy_x", "#enemy_x", "the column of the nearest other living unit.",
     "if value #enemy_x > #x_pos then goto go_east"},
    {kValues, K::Macro, "#enemy_y", "#enemy_y", "the row of the nearest other living unit.",
     "if value #enemy_y < #y_pos then goto go_north"},
    {kDamage, K::Condition, "if damage is OP NN then COMMAND", "if damage is",
     "compares the unit's damage with NN percent of the maximum damage; OP is one character: > < or =.",
     "if damage is > 50 then goto retreat"},
    {kDamage, K::Command, "attempt repairs", "attempt repairs",
     "one chance in ten to take one point of damage off; one in twenty to damage the fuel system (burn rate +6). "
     "Does nothing with the shield up.",
     "attempt repairs"},
    {kRandom, K::Command, "generate random", "generate random", "draws a number from 1 to 4 (read it with #random).",
     "generate random"},
    {kRandom, K::Condition, "if random is N then COMMAND", "if random is",
     "tests the last number drawn, N from 1 to 4.", "if random is 3 then turn left"},
    {kScanning, K::Command, "scan perimeter", "scan perimeter", "looks at the eight cells around the unit.",
     "scan perimeter"},
    {kScanning, K::Command, "scan position N", "scan position",
     "looks at one neighbour cell: 1 north, 2 north-east, 3 east, 4 south-east, 5 south, 6 south-west, 7 west, "
     "8 north-west.",
     "scan position 3"},
    {kScanning, K::Command, "cross scan", "cross scan", "looks at the four cells north, east, south and west.",
     "cross scan"},
    {kScanning, K::Command, "corner scan", "corner scan", "looks at the four diagonal cells.", "corner scan"},
    {kScanning, K::Command, "scan forward / scan left / scan right", "scan forward|scan left|scan right",
     "looks up to five cells along the heading, or to its left or right; the first thing seen is the result.",
     "scan forward"},
    {kScanning, K::Command, "long range scan", "long range scan", "looks along the heading until something is seen.",
     "long range scan"},
    {kScanning, K::Condition, "if scan found WORD then COMMAND", "if scan found",
     "tests the last result: barrier, mine, enemy, friend, flag or nothing.", "if scan found enemy then fire weapon"},
    {kMovement, K::Command, "move forward / move backward", "move forward|move backward",
     "one cell along the heading (or against it), burning fuel. Barriers and units block the move. A flag resets "
     "a damaged unit's damage to 0 and gives 10 ammunition, but overloads an undamaged one; a mine hurts.",
     "move forward"},
    {kMovement, K::Command, "turn left / turn right", "turn left|turn right", "a quarter turn, burning fuel.",
     "turn right"},
    {kMovement, K::Condition, "if facing north|east|south|west then COMMAND", "if facing", "tests the heading.",
     "if facing north then move forward"},
    {kMovement, K::Condition, "if bump barrier then COMMAND", "if bump barrier",
     "holds when the last move was blocked, until the next move.", "if bump barrier then turn right"},
    {kMovement, K::Condition, "if x coordinate is OP NN then COMMAND", "if x coordinate is|if y coordinate is",
     "compares the unit's column (0 to 44) with NN; \"if y coordinate is\" its row (0 to 31).",
     "if x coordinate is = 5 then turn right"},
    {kMovement, K::Condition, "if fuel is OP NN then COMMAND", "if fuel is",
     "compares the fuel with NN percent of the starting fuel.", "if fuel is < 10 then goto refuel"},
    {kMovement, K::Command, "lay mines on / lay mines off", "lay mines on|lay mines off",
     "while on, every unblocked move leaves a mine behind and costs 2 ammunition.", "lay mines on"},
    {kWeapons, K::Command, "fire weapon", "fire weapon",
     "a shot along the heading, up to five cells; costs 1 ammunition, and hits harder the closer the target. With "
     "the shield up it only uses up ammunition.",
     "if scan found enemy then fire weapon"},
    {kWeapons, K::Command, "launch missile", "launch missile",
     "a missile flies one cell a turn along the heading and explodes on what it meets; needs 10 ammunition and 300 "
     "fuel and no missile in flight. With the shield up it backfires and the costs are paid all the same.",
     "if missile ready then launch missile"},
    {kWeapons, K::Condition, "if missile ready then COMMAND", "if missile ready",
     "holds when a missile can be launched now.", "if missile ready then launch missile"},
    {kWeapons, K::Command, "discharge energy", "discharge energy",
     "3 points of damage to every unit in the eight neighbour cells, shield or not, and 1 to the unit itself.",
     "discharge energy"},
    {kWeapons, K::Command, "self destruct", "self destruct",
     "the unit dies, and every unit in the eight neighbour cells takes the damage it had left (the maximum damage "
     "less its own).",
     "if damage is > 90 then self destruct"},
    {kWeapons, K::Condition, "if ammo is OP NN then COMMAND", "if ammo is", "compares the ammunition with NN.",
     "if ammo is < 5 then goto ram"},
    {kWeapons, K::Condition, "if no ammo then COMMAND", "if no ammo", "holds with no ammunition left.",
     "if no ammo then goto hide"},
    {kProtection, K::Command, "raise shield / lower shield", "raise shield|lower shield",
     "the shield lessens the damage of shots and missiles (not of discharges, blasts or mines), at no cost; while "
     "it is up the unit cannot shoot, repair or launch safely.",
     "raise shield"},
    {kProtection, K::Condition, "if shield is up then / if shield is down then", "if shield is up|if shield is down",
     "tests the shield.", "if shield is down then raise shield"},
};

// The label entry is fetched by its index because its word list is empty: for_each_word never
// calls back for it, so the word search cannot reach it. Counting from 0, seven entries stand
// before it, from "name" to "beep".
constexpr size_t kLabelEntry = 7;
// Adding, removing or moving an entry in front of the label entry shifts its index. The build then
// stops here instead of letting label lines show the help of a neighbouring entry.
static_assert(kReference[kLabelEntry].syntax == "label:");

// Decides where a word may end. With '_', '#' and '~' counted in, a plain word such as "name" is
// not found inside "#name" or "my_name". Blanks, ':' and signs such as '<' or '-' separate words.
bool is_word_character(char c) {
    // The ranges are compared directly instead of through isalnum, whose result depends on the
    // locale and which is undefined for negative char values. Bytes outside ASCII therefore count
    // as separators.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
           c == '~';
}

// The occurrences of `word` in `lower` that stand alone, covering `column`.
bool word_covers(std::string_view lower, std::string_view word, size_t column, size_t& begin) {
    // The search goes on after a rejected occurrence because a word can stand in a line more than
    // once. In "if bump barrier then if facing north then turn left" with column 38, the "then" at
    // 16 does not cover the column and the one at 37 does.
    for (size_t at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1)) {
        const size_t end = at + word.size();
        // Both neighbours must be separators or the edge of the line. The edge tests come first,
        // so that lower[at - 1] is not read at 0 nor lower[end] past the text. "if" is refused
        // inside "endif" because of the 'd' before it, and "~v1" inside "~v10" because of the '0'
        // after it.
        const bool alone = (at == 0 || !is_word_character(lower[at - 1])) &&
                           (end == lower.size() || !is_word_character(lower[end]));
        // The range is half open: "if" at 0 covers columns 0 and 1, and column 2 is already
        // outside. In a word of several parts, such as "fire weapon", the blank between them is
        // covered too.
        if (alone && at <= column && column < end) {
            begin = at;
            return true;
        }
    }
    // `begin` is written only on success, so a caller must not use it after false.
    return false;
}

}  // namespace

// The span views the static table itself, so it needs no owner and nothing is copied. Its order is
// the table's order.
std::span<const ReferenceEntry> language_reference() { return kReference; }

// Works on the line as typed, without the collapsing of blanks that the fetch does. A phrase such
// as "scan forward" is matched with exactly one space, so two spaces or a tab between its words
// give no hit for it. A column at or past the end of the line gives no hit either.
ReferenceHit reference_at(std::string_view line, size_t column) {
    // A hit whose entry is still null is the answer for "nothing here".
    ReferenceHit hit;
    const std::string_view trimmed = trim_spaces(line);
    // The empty test must come before front(), which may not be called on an empty view. As in the
    // fetch, a colon anywhere makes the line a label, unless it is a comment.
    if (!trimmed.empty() && trimmed.front() != ';' && contains(trimmed, ":")) {
        // The trimmed text has to be a view into `line` itself, since the difference of the two
        // pointers is the column where it starts.
        const size_t begin = static_cast<size_t>(trimmed.data() - line.data());
        // The whole trimmed text is the hit. For "  hunt: " it starts at 2 and has 5 characters,
        // so columns 2 to 6 name the label entry while the blanks around it name nothing.
        if (column >= begin && column < begin + trimmed.size())
            return {&kReference[kLabelEntry], begin, begin + trimmed.size()};
        // A label line ends here even when the column misses, so command words within it are not
        // looked up.
        return hit;
    }
    // Words in a comment are plain text and must not show help. A blank line passes this test and
    // simply finds no word below.
    if (!trimmed.empty() && trimmed.front() == ';') return hit;
    // The table's words are in lower case, so the search needs a lowered copy. Columns found in
    // the copy are returned as columns of `line`, so lowering must keep every character in its
    // place.
    const std::string lower = to_lower_ascii(line);
    // The whole table is walked without stopping at the first match, because a later entry may
    // hold a longer word over the same column.
    for (const ReferenceEntry& entry : kReference) {
        for_each_word(entry, [&](std::string_view word) {
            size_t begin = 0;
            // An empty piece, as two bars in a row would give, covers no column and is passed over
            // before any search.
            if (word.empty() || !word_covers(lower, word, column, begin)) return;
            // A hit is replaced only by a strictly longer word, so on equal length the earlier one
            // in the table stays. In "if scan found enemy then fire weapon" at column 1, "if" is
            // taken first with 2 characters, then "if scan found" replaces it with 13. At column
            // 20 only "then" matches, which leads back to the general "if" entry.
            if (hit.entry == nullptr || word.size() > hit.end - hit.begin) hit = {&entry, begin, begin + word.size()};
        });
    }
    // The entry is still null when no word covered the column, as on "enemy" in that same line,
    // which is an argument and not a word of the table.
    return hit;
}

}  // namespace cybrawl
