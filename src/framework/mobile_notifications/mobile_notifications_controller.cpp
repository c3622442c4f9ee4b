/*
 * Decides whether reminders may be posted and hands them to the device's bridge. `initialize`
 * leads to a stored preference or a permission request, and the outcome goes through
 * `setAllowNotification`, which saves it and starts watching the preference and the language.
 * Later changes of either end in a cancellation and, while allowed, in a `scheduleAll` event on
 * which the features post their notifications anew.
 */
#include "framework/mobile_notifications/mobile_notifications_controller.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "engine/device/preference_store.h"
#include "framework/options/options_controller.h"
#include "runtime/language/language_manager.h"
#include "runtime/scheduler/schedulers.h"

namespace ZuGameEngine {

namespace {
// The wait before permission is asked for again after a failed request.
constexpr double permissionRetrySeconds = 3;
}

// The type of the error matters: `loadPreference` takes it as final and does not ask again.
Future<bool> DummyMobileNotificationsBridge::requestPermission() {
    return futures::failure<bool>(NotSupportedException("Mobile notifications not supported"));
}

MobileNotificationsController::MobileNotificationsController()
    : languageReg(std::make_unique<Registration>()), optionsReg(std::make_unique<Registration>()) {}

MobileNotificationsController::~MobileNotificationsController() = default;

Future<bool> MobileNotificationsController::requestPermission() {
    return notificationsBridge->requestPermission();
}

void MobileNotificationsController::initialize(const std::string& channelId, const std::string& channelName,
                                               const std::string& channelDescription) {
    // The channel is set up once, while each further call still reads the preference again.
    if (!std::exchange(initialized, true))
        notificationsBridge->initialize(channelId, channelName, channelDescription);
    loadPreference();
}

void MobileNotificationsController::loadPreference() {
    // Any stored value, even a refusal, counts as the player's answer, so the device is not asked.
    if (!Engine::PreferenceStore::instance().getString(OptionTypes::MOBILE_NOTIFICATION).empty())
        return setAllowNotification(OptionsController::instance().allowMobileNotification());

    // Guarded by `lifetime`, because the answer and the retry both use `this` and may arrive late.
    requestPermission().onComplete(lifetime.guard([this](const Validation<bool>& answer) {
        if (!answer.hasException())
            return setAllowNotification(answer.value());
        LogUtil::logError("Request Notification Error : " + answer.exception()->message());
        // The retry starts from the top, so a preference stored during the wait is used instead of
        // a new request.
        if (!answer.exception().is<NotSupportedException>())
            FrameTimeScheduler::Shared().addTask(permissionRetrySeconds, lifetime.guard([this] { loadPreference(); }));
    }));
}

void MobileNotificationsController::setAllowNotification(bool allowed) {
    OptionsController& options = OptionsController::instance();
    allowNotification = allowed;
    options.setAllowMobileNotification(allowed);
    // The token of the first call marks that both watches exist, so later calls do not subscribe
    // twice.
    if (!*optionsReg) {
        *optionsReg = options.preferences()->monitorNewValue(OptionTypes::MOBILE_NOTIFICATION,
                                                             [this](const std::string&) { onPreferenceChanged(); });
        *languageReg = LanguageManager::instance().registerOnLanguageChange([this] { reset(); });
    }
    reset();
}

void MobileNotificationsController::onPreferenceChanged() {
    allowNotification = OptionsController::instance().allowMobileNotification();
    LogUtil::log(std::string("Set allow Mobile Notifications : ") + (allowNotification ? "True" : "False"));
    // Switching on goes through the permission request before anything is scheduled. Switching off
    // must cancel here, because `reset` does nothing while notifications are not allowed.
    if (allowNotification)
        requestPermission().onSuccess(lifetime.guard([this](bool) { reset(); }));
    else
        notificationsBridge->removeAllNotifications();
}

void MobileNotificationsController::reset() {
    if (!allowNotification)
        return;
    // Cancelled first, or reminders in the former language, or ones that no feature wants now,
    // would remain.
    notificationsBridge->removeAllNotifications();
    scheduleAllNotifications();
}

void MobileNotificationsController::scheduleNotification(MobileNotificationType type, std::int16_t id,
                                                         DateTime scheduleTime, const std::string& title,
                                                         const std::string& text) {
    // Dropped silently when not allowed; the features get another chance at the next `reset`. The
    // type and id make one number: `ReturningPlayer` with id 5 gives 2 * 65536 + 5 = 131077.
    if (allowNotification)
        notificationsBridge->scheduleNotification(getNotificationId(type, id), scheduleTime.toLocalTime(), title, text);
}

void MobileNotificationsController::removeNotification(MobileNotificationType type, std::int16_t id) {
    // Works whether or not notifications are allowed, and needs the same type and id as the
    // scheduling.
    notificationsBridge->removeNotification(getNotificationId(type, id));
}

ZU_SINGLETON_ACCESSORS(MobileNotificationsController)

} // namespace ZuGameEngine
