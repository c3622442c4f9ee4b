#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

/// The failures that containers share, raised out of line so that each instantiation stays small.
namespace ZuEngine::ContainerErrors {

[[noreturn]] void keyNotFound(std::string_view key);
[[noreturn]] void duplicateKey(std::string_view key);
[[noreturn]] void indexOutOfRange(std::ptrdiff_t index, std::size_t size);
[[noreturn]] void invalidOperation(std::string_view message);

/// A key as an error message shows it; empty for a type that has no text.
template <class K>
std::string keyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        return std::to_string(static_cast<long long>(key));
    } else if constexpr (requires { std::string(key.toString()); }) {
        return key.toString();
    } else {
        return {};
    }
}

/// `index` as a position in a container of `size` elements.
inline std::size_t checkedIndex(std::ptrdiff_t index, std::size_t size) {
    if (index < 0 || static_cast<std::size_t>(index) >= size) {
        indexOutOfRange(index, size);
    }
    return static_cast<std::size_t>(index);
}

} // namespace ZuEngine::ContainerErrors
