/*
 * Checks which choices an error leads to, what the caller gets back, and how errors are named and
 * compared. The fixture stands in for the dialog: it records the offered choices and leaves the
 * answer open until a test resolves it. An error passed to ErrorHandler is therefore settled at
 * once by a handler or stays pending on that answer.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/error_resolution_flags.h"
#include "framework/errors/service_exception.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/support/error_dialog.h"
#include "framework/support/player_data_test.h"

namespace ZuGameEngine {
namespace {

using enum ErrorResolution;

class Errors : public PlayerDataTest {
protected:
    Errors() {
        // Replaces the dialog for each test. An empty offered means that nobody was asked, and all
        // dialogs of one test share the same promise.
        answerErrorsWith([this](const ErrorPtr&, ErrorResolution options) {
            offered = options;
            return answer.future();
        });
    }

    std::optional<ErrorResolution> offered;
    Promise<ErrorResolution> answer;
};

TEST_F(Errors, ARefusalIsAnnouncedOnceAndLeadsToASoftRestart) {
    enterState(GameStateID::RestartGame);
    enterState(GameStateID::UI_Home);
    int created = 0;
    const Registration watch = SanityCheckException::onCreated().subscribe([&] { ++created; });
    const Validation<int> refusal = SanityCheckException(ErrorMessage::CHARACTER_NOT_OWNED);
    // The event fires on construction; turning the exception into a failed validation does not
    // raise it again.
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refusal.exception().as<ZuException>()->localized(), "(12001) ERROR_SANITY_CHECK_FAILED");

    const auto handled = ErrorHandler::handleError(refusal.exception(), Ignore | Retry);
    // The caller's Ignore and Retry are set aside, and only a soft restart is offered.
    EXPECT_EQ(offered, SoftRestart);
    // Answering runs the waiting steps at once, so the state has already changed on the next line.
    // The caller still gets a failure, and handling that failure again just returns it.
    answer.resolve(SoftRestart);
    EXPECT_EQ(GameStateMachine::instance().currentState(), GameStateID::RestartGame);
    EXPECT_EQ(handled.exception()->message(), "Restart game: SoftRestart");
    EXPECT_EQ(ErrorHandler::handleError(handled.exception()).exception(), handled.exception());
}

TEST_F(Errors, HandlersMatchTheExactTypeOnly) {
    ErrorHandler::addHandler<IOException>(
        [](const ErrorPtr&, ErrorResolution options) { return futures::success(options); });
    EXPECT_EQ(ErrorHandler::handleError(IOException("disk"), Retry).value(), Retry);
    EXPECT_EQ(ErrorHandler::handleError(futures::abort().exception()).value(), NoHandle);
    EXPECT_FALSE(offered);
    // The handler for IOException is not used for this type, so the dialog is asked, and the
    // future stays open because the test does not answer.
    EXPECT_FALSE(ErrorHandler::handleError(FileLoadException("save"), Retry).isCompleted());
    EXPECT_EQ(offered, Retry);
    ErrorHandler::handleError(ZuServerException("url", "BANNED", 403), Retry);
    EXPECT_EQ(offered, Freeze);
}

TEST_F(Errors, BeforeTheDialogIsInstalledAnErrorIsLoggedAndStaysAFailure) {
    // Undoes the constructor's setup. The very same error must come back, logged once, so that the
    // caller can still react to it.
    ErrorHandler::setErrorPresenter(nullptr);
    const ErrorPtr error = FileLoadException("save");
    EXPECT_EQ(ErrorHandler::handleError(error, Retry).exception(), error);
    EXPECT_EQ(log.exceptions, std::vector<std::string>{error->message()});
    EXPECT_FALSE(offered);
    log.clear();
}

TEST_F(Errors, AGuardWrapsWhatTheChangesThrow) {
    EXPECT_EQ(ZuFeatureProcessException::guard([] { return 4; }).value(), 4);
    // The thrown error is not lost: it becomes the inner exception of a failure with a general
    // code.
    const Validation<> broken = ZuFeatureProcessException::guard([] { throw FormatException("bad row"); });
    EXPECT_EQ(refusalOf(broken), "FEATURE_PROCESS_FAILED");
    EXPECT_TRUE(broken.exception()->innerException().is<FormatException>());
}

TEST_F(Errors, ServiceErrorsAreKnownByTheirCodeAlone) {
    using Service = KelvoServiceException;
    const Service linked = Service::AUTH_ID_PROVIDER_ALREADY_LINKED_BY_OTHER("Facebook");
    EXPECT_EQ(linked.message(), "auth_id_provider_already_linked_by_other");
    EXPECT_EQ(linked.localized(), "ERROR_auth_id_provider_already_linked_by_otherFacebook");
    EXPECT_EQ(linked.errorCode().ToMessageWithCode(" "), "ERROR_auth_id_provider_already_linked_by_other (50012)");
    EXPECT_EQ(Service::cloud_save_conflict_version_below_min.ToMessage("v2"),
              "ERROR_cloud_save_conflict_version_below_min: v2");

    // The wrapped exception supplies the key, and the number 7 is appended to the localized text
    // without a separator.
    const Service unhandled = Service::AUTH_CLOUD_UNHANDLED(7, ZuException(ErrorMessage::MAX_LEVEL_REACHED));
    EXPECT_EQ(unhandled.message(), "MAX_LEVEL_REACHED");
    EXPECT_EQ(unhandled.localized(), "ERROR_MAX_LEVEL_REACHED7");
    EXPECT_EQ(Service::AUTH_UNEXPECTED(IOException("gone")).localized(), "ERROR_gone");

    const ErrorPtr signedOut = Service::AUTH_USER_NOT_SIGNED_IN();
    // Only the code is compared, so a definition with a different key still matches.
    EXPECT_TRUE(isKelvoErrorDef(signedOut, ErrorDefinition{50002, "another_key"}));
    EXPECT_FALSE(isKelvoErrorDef(signedOut, Service::auth_player_info_not_found));
    EXPECT_FALSE(isKelvoServiceException(IOException("disk")));
    EXPECT_FALSE(isKelvoServiceException({}));
    // The keys' codes are a space of their own.
    EXPECT_EQ(ErrorCode::getErrorCode(ErrorMessage::INFLUENCE_NOT_FOUND),
              Service::auth_cloud_backend_uninitialized.code);
    // A service key is unknown to this lookup, which answers -1 instead of throwing. As the same
    // number can occur in both spaces, a bare code does not identify an error.
    EXPECT_EQ(ErrorCode::getErrorCode("auth_cloud_backend_uninitialized"), -1);
}

} // namespace
} // namespace ZuGameEngine
