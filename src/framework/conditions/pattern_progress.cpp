#include "framework/conditions/pattern_progress.h"

#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <regex>

namespace ZuGameEngine {

namespace {

/// Characters that make a pattern more than literal text with stars.
constexpr std::string_view regexSyntax = "\\^$.|?+()[]{}";

/// Whether `key` is `pattern` with each star standing for any run of characters, by backtracking to the last star.
/// Without line breaks in the key, that is what the expression takes a star for.
bool matchesStars(std::string_view pattern, std::string_view key) {
    std::size_t at = 0, keyAt = 0;
    std::size_t lastStar = std::string_view::npos, keyAtStar = 0;
    while (keyAt < key.size()) {
        if (at < pattern.size() && pattern[at] == '*') {
            lastStar = at++;
            keyAtStar = keyAt;
        } else if (at < pattern.size() && pattern[at] == key[keyAt]) {
            ++at;
            ++keyAt;
        } else if (lastStar != std::string_view::npos) {
            at = lastStar + 1;
            keyAt = ++keyAtStar;
        } else {
            return false;
        }
    }
    while (at < pattern.size() && pattern[at] == '*')
        ++at;
    return at == pattern.size();
}

/// The text that every key matching the expression begins with: the literal characters up to its first piece of
/// syntax, less the last one where a quantifier follows it. Nothing where an alternative could begin elsewhere.
std::string literalPrefix(const std::string& pattern) {
    if (pattern.find('|') != std::string::npos)
        return {};
    std::size_t end = 0;
    while (end < pattern.size() && pattern[end] != '*' && regexSyntax.find(pattern[end]) == std::string_view::npos)
        ++end;
    if (end > 0 && end < pattern.size() && std::string_view("?+{").find(pattern[end]) != std::string_view::npos)
        --end;
    return pattern.substr(0, end);
}

} // namespace

class KeyPattern::Compiled {
public:
    /// The expression library recurses on every character of a pattern and of a key.
    static constexpr std::size_t maxLength = 512;

    using Table = std::unordered_map<std::string, std::shared_ptr<Compiled>>;

    /// Most patterns are text with stars, which need no expression: a new key of a busy map meets them all.
    explicit Compiled(const std::string& pattern)
        : text(pattern), onlyStars(pattern.find_first_of(regexSyntax) == std::string::npos),
          prefix(literalPrefix(pattern)) {
        if (pattern.size() > maxLength)
            throwError<ArgumentException>("The pattern is too long: " + pattern);
        if (!onlyStars)
            compile();
    }

    /// A new key of a busy map is put to every pattern: most turn it away by their prefix, and text with stars is
    /// matched at once. Only the answers of expressions are kept.
    bool matches(const std::string& key) {
        if (key.size() > maxLength || !key.starts_with(prefix))
            return false;
        if (onlyStars && key.find_first_of("\n\r") == std::string::npos)
            return matchesStars(text, key);
        const auto [answer, isNew] = answers.try_emplace(key);
        if (isNew)
            answer->second = matchesWhole(key);
        return answer->second;
    }

private:
    void compile() {
        try {
            regex.assign("^" + replaceAll(text, "*", ".*") + "$");
            compiled = true;
        } catch (const std::regex_error& error) {
            throwError<ArgumentException>("Invalid pattern " + text + ": " + error.what());
        }
    }

    /// A star does not reach over a line's end, as the expression's "." does not.
    bool matchesWhole(const std::string& key) {
        if (onlyStars && key.find_first_of("\n\r") == std::string::npos)
            return matchesStars(text, key);
        if (!compiled)
            compile();
        return std::regex_search(key, regex);
    }

    std::string text;
    bool onlyStars;
    std::string prefix;
    bool compiled = false;
    std::regex regex;
    std::unordered_map<std::string, bool> answers;
};

KeyPattern::KeyPattern(const std::string& pattern) {
    Compiled::Table& regexDic = Singletons::get<Compiled::Table>();
    if (!regexDic.contains(pattern))
        regexDic.emplace(pattern, std::make_shared<Compiled>(pattern));
    compiled = regexDic.at(pattern);
}

bool KeyPattern::matches(const std::string& key) const {
    return compiled->matches(key);
}

struct PatternSums::Sum final : SingleSeq<double> {
    explicit Sum(const std::string& pattern) : pattern(pattern) {}

    static void offer(const std::shared_ptr<Sum>& sum, const std::string& key, Entry& entry) {
        if (!sum || !sum->pattern.matches(key))
            return;
        sum->terms.push_back(&entry.value);
        std::erase_if(entry.sums, std::mem_fn(&std::weak_ptr<Sum>::expired));
        entry.sums.push_back(sum);
    }

    /// Adds up afresh: adjusting by differences would leave a residue once huge amounts are taken away.
    void refresh() {
        double total = 0;
        for (const double* term : terms)
            total += *term;
        setContent(total);
    }

    KeyPattern pattern;
    std::vector<const double*> terms;
};

PatternSums::PatternSums(MapPtr<std::string, double> map) : source(std::move(map)) {
    source->forEach([this](const std::string& key, double value) { entries[key].value = value; });
    watch = source->onAnyChange([this](const std::string& key, double, double) { onChanged(key); });
}

SingleSeqPtr<double> PatternSums::makeRegexProgress(const std::string& pattern) {
    const auto sum = std::make_shared<Sum>(pattern);
    for (auto& [key, entry] : entries)
        Sum::offer(sum, key, entry);
    sum->refresh();
    std::erase_if(sums, std::mem_fn(&std::weak_ptr<Sum>::expired));
    sums.push_back(sum);
    return sum;
}

void PatternSums::onChanged(const std::string& key) {
    const auto [found, isNew] = entries.try_emplace(key);
    Entry& entry = found->second;
    entry.value = source->valueOr(key);
    if (isNew) {
        for (const auto& sum : sums)
            Sum::offer(sum.lock(), key, entry);
    }
    GatheredFailures failures;
    for (const auto& held : std::vector(entry.sums)) {
        if (const auto sum = held.lock())
            failures.attempt([&] { sum->refresh(); });
    }
    failures.throwIfAny();
}

} // namespace ZuGameEngine
