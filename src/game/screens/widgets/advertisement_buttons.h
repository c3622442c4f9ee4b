#pragma once

#include "core/futures/future_control.h"
#include "core/lifetime.h"
#include "game/screens/widgets/cost_buttons.h"

#include <memory>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

enum class AdvertisementState : std::uint8_t { ready, loading, locked, skip, inactive };
BOOST_DESCRIBE_ENUM(AdvertisementState, ready, loading, locked, skip, inactive)

/// Follows whether an offer's video can be watched or skipped. The owner sets the click, and shows the video.
class AdvertisementButtonElement : public StateButtonElement<AdvertisementState> {
public:
    AdvertisementButtonElement();
    explicit AdvertisementButtonElement(const std::string& advertisementId);
    ~AdvertisementButtonElement() override;

    void setAdvertisement(const std::string& advertisementId);
    virtual void unsetAdvertisement();

    virtual void setLocked() { show(AdvertisementState::locked); }
    virtual void setInactive() { show(AdvertisementState::inactive); }
    virtual void setSkip() { show(AdvertisementState::skip); }
    /// Ready, or loading until a video is there.
    void setActive();

private:
    void show(AdvertisementState state);
    void refresh(const std::string& advertisementId);
    void watchConditions(const std::string& advertisementId);

    std::unique_ptr<RegistrationGroup> regs;         // by pointer, so that this header needs only the group's name
    std::unique_ptr<Registration> conditionsRebuilt; // likewise
    FutureControl<bool> _ctrl;
};

/// Never looks locked.
class AdvertisementActiveButtonElement : public AdvertisementButtonElement {
public:
    AdvertisementActiveButtonElement() = default;
    explicit AdvertisementActiveButtonElement(const std::string& advertisementId) { setAdvertisement(advertisementId); }

    void setLocked() override { setActive(); }
};

/// Can be pressed only while its owner allows it too.
class AdvertisementOverrideInteractableButtonElement : public AdvertisementButtonElement {
public:
    AdvertisementOverrideInteractableButtonElement() = default;
    explicit AdvertisementOverrideInteractableButtonElement(const std::string& id) { setAdvertisement(id); }

    /// Also switches the button at once.
    void setCanInteract(bool canInteract);
    void setInteractable(bool value) override { AdvertisementButtonElement::setInteractable(value && _canInteract); }

private:
    bool _canInteract = false;
};

/// One button that is either a video, which it shows by itself, or a price.
class AdvertisementOrCostButtonElement : public UIElement {
public:
    AdvertisementOrCostButtonElement();
    ~AdvertisementOrCostButtonElement() override;

    /// Runs once the video has paid its reward, or at once when it is skipped.
    void setAdvertisementLeftClick(Action action) { onAdvertisementLeftClickCallback = std::move(action); }
    void setCostLeftClick(Action action) { onCostLeftClickCallback = std::move(action); }

    /// While the player can pay `skipCost`, the button skips the video.
    void setAdvertisement(const std::string& advertisementId, const StackableList& skipCost = {});
    /// The video's face, switched off: it takes no press and plays nothing until the next `setAdvertisement`, as a
    /// video whose purchases of the day are spent.
    void setInactiveAdvertisement();
    void setCost(const StackableList& costs);
    /// A price whose state is the operation's quote.
    void setQuotedCost(const Quote& quote);
    void setUnavailable();
    /// A price of nothing, which takes no press. It reads as spent while the player cannot pay `allowance` (with none,
    /// never), and follows the inventory, so that it comes back as the allowance is refilled.
    void setFree(const StackableList& allowance);
    void detach();

private:
    void attach(UIElement& element);
    void setWatchAdvertisement(const std::string& advertisementId);
    void setSkipAdvertisement();

    CurrencyCostButtonElement costElement;
    AdvertisementButtonElement advertisementElement;
    UIElement* _currentElement = nullptr;
    std::unique_ptr<Registration> costReg; // by pointer, so that this header needs only the token's name
    Action onAdvertisementLeftClickCallback;
    Action onCostLeftClickCallback;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
