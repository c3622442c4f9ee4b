#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/support/player_data_test.h"

namespace ZuGameEngine {
namespace {

using enum ErrorResolution;

class Errors : public PlayerDataTest {
protected:
    Errors() {
        ErrorHandler::setErrorPresenter([this](const ErrorPtr&, ErrorResolution options) {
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
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refusal.exception().as<ZuException>()->localized(), "(12001) ERROR_SANITY_CHECK_FAILED");

    const auto handled = ErrorHandler::handleError(refusal.exception(), Ignore | Retry);
    EXPECT_EQ(offered, SoftRestart);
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
    EXPECT_FALSE(ErrorHandler::handleError(FileLoadException("save"), Retry).isCompleted());
    EXPECT_EQ(offered, Retry);
    ErrorHandler::handleError(ZuServerException("url", "BANNED", 403), Retry);
    EXPECT_EQ(offered, Freeze);
}

TEST_F(Errors, AGuardWrapsWhatTheChangesThrow) {
    EXPECT_EQ(ZuFeatureProcessException::guard([] { return 4; }).value(), 4);
    const Validation<> broken = ZuFeatureProcessException::guard([] { throw FormatException("bad row"); });
    EXPECT_EQ(refusalOf(broken), "FEATURE_PROCESS_FAILED");
    EXPECT_TRUE(broken.exception()->innerException().is<FormatException>());
}

} // namespace
} // namespace ZuGameEngine
