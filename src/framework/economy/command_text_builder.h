#pragma once

#include "framework/namespaces.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Text templates such as "FILL(Skill_Burn,PER1(MUL(GETNUM(rate),2)))": parsed once into a tree of solvers, which is
/// then evaluated against named parameters. Numbers always have "." as their decimal point. Failures are thrown.
namespace ZuGameEngine::CommandTextBuilder {

/// An absent value reads as 0 and as the empty text.
using Parameter = std::variant<std::monostate, double, std::string>;
using Parameters = std::map<std::string, Parameter, std::less<>>;

class TextSolver {
public:
    virtual ~TextSolver() = default;

    virtual std::string evaluate(const Parameters& parameters) const = 0;
    /// By default the text, parsed.
    virtual double evaluateNumber(const Parameters& parameters) const;
};

using TextSolverPtr = std::shared_ptr<const TextSolver>;
/// Takes the text between a command's parentheses.
using SolverCtor = std::function<TextSolverPtr(std::string_view content)>;

TextSolverPtr buildSolver(std::string_view template_);
/// One solver for each argument of a command's content.
std::vector<TextSolverPtr> buildArguments(std::string_view content);
/// Replaces an earlier solver of that name, a built-in one too, in whatever is built from now on.
void registerCustomSolver(const std::string& command, SolverCtor constructor);

} // namespace ZuGameEngine::CommandTextBuilder
