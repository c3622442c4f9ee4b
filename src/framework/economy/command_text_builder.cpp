/*
 * Turns a text template into a tree of solvers and evaluates that tree against named parameters.
 * `buildSolver` and `buildArguments` call each other: the first separates a command's name from
 * its content, the second cuts the content at its outer commas and builds a solver from each
 * piece. Unknown commands and unbalanced parentheses fail while the tree is built, but a wrong
 * number of arguments fails only on evaluation. Custom solvers and the nesting depth live in one
 * shared `Builder`.
 */
#include "framework/economy/command_text_builder.h"

#include "core/nesting_guard.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <fmt/core.h>

#include <algorithm>

namespace ZuGameEngine::CommandTextBuilder {

namespace {

// `std::less<>` lets the map be searched with a `string_view` without making a string. `depth` is
// handed to the nesting guard of each `buildSolver` call.
struct Builder : Singleton<Builder> {
    std::map<std::string, SolverCtor, std::less<>> customSolvers;
    int depth = 0;
};

/// A command's arguments during one evaluation.
struct Arguments {
    std::size_t size() const { return variables.size(); }
    std::string text(std::size_t index) const { return variables[index]->evaluate(parameters); }
    // Asks the nested solver for its number directly, so in `MUL(GETNUM(rate),2)` the rate is not
    // turned into text and parsed back.
    double number(std::size_t index) const { return variables[index]->evaluateNumber(parameters); }

    /// The parameter that the first argument names.
    const Parameter& parameter() const {
        // The name is itself an evaluated text, so `GETNUM(JOIN(ra,te))` reads the parameter
        // `rate`. A name that is not in the map throws, while one that is there without a value
        // reads as 0 or as the empty text.
        const std::string key = text(0);
        const auto found = parameters.find(key);
        if (found == parameters.end())
            throwError<KeyNotFoundException>(key);
        return found->second;
    }

    const std::vector<TextSolverPtr>& variables;
    const Parameters& parameters;
    std::string_view presetFormat;
};

double asNumber(const Parameter& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return parseDouble(*text);
    return std::holds_alternative<double>(value) ? std::get<double>(value) : 0;
}

std::string asText(const Parameter& value) {
    if (const auto* number = std::get_if<double>(&value))
        return toText(*number);
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "";
}

Parameter multiply(const Arguments& arguments) {
    double product = 1;
    for (std::size_t index = 0; index < arguments.size(); ++index)
        product *= arguments.number(index);
    return product;
}

Parameter add(const Arguments& arguments) {
    double sum = 0;
    for (std::size_t index = 0; index < arguments.size(); ++index)
        sum += arguments.number(index);
    return sum;
}

Parameter subtract(const Arguments& arguments) {
    // Held in a local so that the first argument is evaluated first; the language leaves the order
    // of the two operands of a subtraction open.
    const double first = arguments.number(0);
    return first - arguments.number(1);
}

Parameter invert(const Arguments& arguments) {
    return 1 / arguments.number(0);
}

// Serves `FORMAT` and the presets alike. A preset allows one argument only, so a second one can
// only be the format given to `FORMAT`.
Parameter formatted(const Arguments& arguments) {
    const double number = arguments.number(0);
    return formatNumber(number, arguments.size() > 1 ? arguments.text(1) : std::string(arguments.presetFormat));
}

Parameter getNumber(const Arguments& arguments) {
    return asNumber(arguments.parameter());
}

Parameter getText(const Arguments& arguments) {
    return asText(arguments.parameter());
}

Parameter concatenate(const Arguments& arguments) {
    std::string text;
    for (std::size_t index = 0; index < arguments.size(); ++index)
        text += arguments.text(index);
    return text;
}

Parameter localize(const Arguments& arguments) {
    return LocalizationKey(arguments.text(0)).toString();
}

// The first argument is the localization key, the others fill its text. They arrive as finished
// texts, so a number must get its format from a command inside the template, as in
// `FILL(Skill_Burn,PER1(0.25))`.
Parameter fill(const Arguments& arguments) {
    const LocalizationKey key = arguments.text(0);
    std::vector<FormatArg> args;
    for (std::size_t index = 1; index < arguments.size(); ++index)
        args.emplace_back(arguments.text(index));
    return formatTextList(key.toString(), args);
}

struct Operation {
    std::string_view command;
    std::string_view solverName; // as messages give it
    std::size_t minVars;
    std::size_t maxVars;
    Parameter (*solve)(const Arguments&);
    std::string_view presetFormat{};
};

constexpr Operation presetFormat(std::string_view command, std::string_view format) {
    return {command, "PresetNumberFormatSolver", 1, 1, formatted, format};
}

// Each `CommandSolver` keeps a reference to its row, so the rows must live as long as the program
// does.
constexpr Operation operations[] = {
    {"MUL", "MultiplySolver", 2, 255, multiply},
    {"FORMAT", "NumberFormatSolver", 2, 2, formatted},
    presetFormat("PER0", "P0"),
    presetFormat("PER1", "P1"),
    presetFormat("PER2", "P2"),
    presetFormat("NUM0", "F0"),
    presetFormat("NUM1", "F1"),
    presetFormat("NUM2", "F2"),
    presetFormat("NUM3", "F3"),
    presetFormat("NUM", "0.###"),
    {"GETNUM", "GetNumberSolver", 1, 1, getNumber},
    {"GETTEXT", "GetTextSolver", 1, 1, getText},
    {"JOIN", "ConcatSolver", 2, 255, concatenate},
    {"INV", "InverseSolver", 1, 1, invert},
    {"ADD", "AddSolver", 2, 255, add},
    {"SUB", "MinusSolver", 2, 2, subtract},
    {"LOC", "LocalizedSolver", 1, 1, localize},
    {"FILL", "FillParamsSolver", 2, 255, fill},
};

// Plain text, and also the form of a literal number: the 2 in `MUL(2,3)` is stored as text and
// parsed by the inherited `evaluateNumber`.
class StringSolver final : public TextSolver {
public:
    explicit StringSolver(std::string_view text) : text(text) {}

    std::string evaluate(const Parameters&) const override { return text; }

private:
    // A copy, because the view given to the constructor points into the template, which may be
    // gone before the evaluation.
    std::string text;
};

// Runs one row of `operations`. Its arguments are built in the constructor, so a malformed nested
// command fails at once.
class CommandSolver final : public TextSolver {
public:
    CommandSolver(const Operation& operation, std::string_view content)
        : operation(operation), variables(buildArguments(content)) {}

    std::string evaluate(const Parameters& parameters) const override { return asText(solve(parameters)); }
    double evaluateNumber(const Parameters& parameters) const override { return asNumber(solve(parameters)); }

private:
    Parameter solve(const Parameters& parameters) const {
        // `SUB(1)` can be built, but evaluating it throws "MinusSolver ERROR VARS 1/(2, 2)". The
        // check also lets the operations read their required arguments without looking at the
        // size.
        if (variables.size() < operation.minVars || variables.size() > operation.maxVars) {
            throwError<InvalidOperationException>(fmt::format("{} ERROR VARS {}/({}, {})", operation.solverName,
                                                              variables.size(), operation.minVars, operation.maxVars));
        }
        return operation.solve({variables, parameters, operation.presetFormat});
    }

    const Operation& operation;
    std::vector<TextSolverPtr> variables;
};

std::string_view withoutLeadingSpace(std::string_view text) {
    const std::string_view trimmed = trim(text);
    // The distance between the two starts is the length of the leading space. Trailing space is
    // kept, as it may be a wanted part of a text.
    return trimmed.empty() ? trimmed : text.substr(trimmed.data() - text.data());
}

/// The name, and the text between the parentheses after it. The name ends at the first "(" met outside any pair of
/// parentheses, and the text at the ")" that closes it; what follows is ignored. Without such a "(" all of it is name.
std::pair<std::string_view, std::string_view> parseCommand(std::string_view command) {
    const std::string_view text = withoutLeadingSpace(command);
    std::ptrdiff_t depth = 0;
    std::size_t opening = text.npos;
    for (std::size_t position = 0; position < text.size(); ++position) {
        if (text[position] == '(') {
            if (depth == 0 && opening == text.npos)
                opening = position;
            ++depth;
        } else if (text[position] == ')' && --depth == 0 && opening != text.npos) {
            // A parenthesis with no name before it: leaving the loop with `opening` set makes the
            // check below reject it.
            if (opening == 0)
                break;
            // For `PER1(MUL(2,3))` the opening is at 4 and the closing at 13, which gives the name
            // `PER1` and the 8 characters `MUL(2,3)`.
            return {text.substr(0, opening), text.substr(opening + 1, position - opening - 1)};
        }
    }
    if (depth != 0 || text.empty() || opening != text.npos)
        throwError<ArgumentException>(fmt::format("Invalid Command: {}", command));
    return {text, {}};
}

} // namespace

double TextSolver::evaluateNumber(const Parameters& parameters) const {
    return parseDouble(evaluate(parameters));
}

// The name is looked up among the custom solvers first, then the built-in operations, then `TEXT`.
// The content of `TEXT` is not parsed for commands, so `TEXT(a,b)` is the text "a,b".
TextSolverPtr buildSolver(std::string_view template_) {
    Builder& builder = Builder::instance();
    // Nested arguments come back through this function, so the count follows the depth of the
    // template.
    const NestingGuard nesting(builder.depth, "Text templates");
    const auto [name, content] = parseCommand(template_);
    const auto custom = builder.customSolvers.find(name);
    if (custom == builder.customSolvers.end()) {
        const auto* operation = std::ranges::find(operations, name, &Operation::command);
        if (operation != std::end(operations))
            return std::make_shared<CommandSolver>(*operation, content);
        if (name == "TEXT")
            return std::make_shared<StringSolver>(content);
    }
    // A bare name that is no built-in command stands for itself, as `Skill_Burn` does, while an
    // unknown name with content is an error. A bare built-in name never gets here, so the literal
    // word NUM has to be written `TEXT(NUM)`.
    if (content.empty())
        return std::make_shared<StringSolver>(name);
    if (custom == builder.customSolvers.end())
        throwError<NotSupportedException>(fmt::format("Unsupported Command: {}", name));
    // Called through a copy, so a constructor that registers its own name anew does not replace
    // the function while it runs.
    return SolverCtor(custom->second)(content);
}

std::vector<TextSolverPtr> buildArguments(std::string_view content) {
    std::vector<TextSolverPtr> variables;
    std::size_t start = 0;
    std::ptrdiff_t depth = 0;
    for (std::size_t position = 0; position < content.size(); ++position) {
        depth += (content[position] == '(') - (content[position] == ')');
        // Only commas outside parentheses separate arguments: `MUL(a,b),2` gives `MUL(a,b)` and
        // `2`.
        if (depth == 0 && content[position] == ',') {
            variables.push_back(buildSolver(content.substr(start, position - start)));
            start = position + 1;
        }
    }
    // The last piece has no comma after it. Content without a comma is thus one argument, and an
    // empty piece, as after the comma in `1,`, is rejected by `parseCommand`.
    variables.push_back(buildSolver(content.substr(start)));
    return variables;
}

void registerCustomSolver(const std::string& command, SolverCtor constructor) {
    Builder::instance().customSolvers[command] = std::move(constructor);
}

} // namespace ZuGameEngine::CommandTextBuilder
