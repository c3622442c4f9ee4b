#pragma once

#include "core/hash.h"
#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelvo::Marchfall::UI {

/// Which parts of the menu frame a screen shows.
struct OverlayOption {
    enum class TopBarPosition : std::uint8_t { None, Top, Half, Bottom };
    BOOST_DESCRIBE_NESTED_ENUM(TopBarPosition, None, Top, Half, Bottom)
    enum Flag : std::uint8_t {
        NavigationBar = 1,
        MenuBar = 2,
        Message = 4,
        SoftCurrency = 8,
        HardCurrency = 16,
        CombatPower = 32,
        CustomCurrencyList = 64,
        MainBackground = 128,
        Common = NavigationBar | Message | SoftCurrency | HardCurrency,
    };

    constexpr OverlayOption(TopBarPosition topBarPosition, int flags)
        : topBarPosition(topBarPosition), flags(static_cast<std::uint8_t>(flags)) {}

    constexpr bool has(Flag flag) const { return (flags & flag) == flag; }
    bool operator==(const OverlayOption&) const = default;
    /// The top bar's position in the high byte, the flags in the low one.
    constexpr std::size_t hash() const { return std::size_t{static_cast<std::uint8_t>(topBarPosition)} << 8 | flags; }

    static const OverlayOption Off, FullScreen, FullScreenMenu, FullScreenMenuCurrency, HalfScreen, Combat;

    TopBarPosition topBarPosition;
    std::uint8_t flags;
};

inline constexpr OverlayOption OverlayOption::Off{TopBarPosition::None, 0};
inline constexpr OverlayOption OverlayOption::FullScreen{TopBarPosition::Top, Common | CombatPower | MainBackground};
inline constexpr OverlayOption OverlayOption::FullScreenMenu{TopBarPosition::Top, FullScreen.flags | MenuBar};
inline constexpr OverlayOption OverlayOption::FullScreenMenuCurrency{
    TopBarPosition::Top, Common | MenuBar | CustomCurrencyList | MainBackground};
inline constexpr OverlayOption OverlayOption::HalfScreen{TopBarPosition::Half, FullScreenMenu.flags};
inline constexpr OverlayOption OverlayOption::Combat{TopBarPosition::Bottom, FullScreen.flags};

/// The name of one flag, which is also the path of its part of the frame. Throws for the background and for
/// combinations.
std::string toStr(OverlayOption::Flag option);

} // namespace Kelvo::Marchfall::UI
