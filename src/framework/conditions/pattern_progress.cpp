#include "framework/conditions/pattern_progress.h"

#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <regex>

namespace ZuGameEngine {

class KeyPattern::Compiled {
public:
    /// The expression library recurses on every character of a pattern and of a key.
    static constexpr std::size_t maxLength = 512;

    using Table = std::unordered_map<std::string, std::shared_ptr<Compiled>>;

    explicit Compiled(const std::string& pattern) {
        if (pattern.size() > maxLength)
            throwError<ArgumentException>("The pattern is too long: " + pattern);
        try {
            regex.assign("^" + replaceAll(pattern, "*", ".*") + "$");
        } catch (const std::regex_error& error) {
            throwError<ArgumentException>("Invalid pattern " + pattern + ": " + error.what());
        }
    }

    bool matches(const std::string& key) {
        const auto [answer, isNew] = answers.try_emplace(key);
        if (isNew)
            answer->second = key.size() <= maxLength && std::regex_search(key, regex);
        return answer->second;
    }

private:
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
