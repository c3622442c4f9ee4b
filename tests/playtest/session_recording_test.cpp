/*
 * Plays scripts with recording on and checks that the recording is enough to get the same run
 * again. The session and its replay start from the same mid-game save at the same clock, and the
 * replay takes the recorded seed, so a difference at the end comes from the recording or from how
 * it is played. One test compares the final saves, one the frames in which the pointer is
 * released, and one reads the first lines alone. A recording is read back only once the game that
 * wrote it is gone.
 */
#include "core/events/registration.h"
#include "core/io/byte_inversion.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/text/parse.h"
#include "engine/application.h"
#include "engine/frame_clock.h"
#include "playtest/game_run.h"
#include "playtest/player.h"
#include "playtest/script.h"
#include "playtest/shortcuts.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sstream>

namespace Playtest {
namespace {

using testing::HasSubstr;

/// A player's session on the mid-game save, by hand as far as a script goes: taps, a hold, a swipe through the hero
/// list, a drag into the formation, the back key and waits in between.
constexpr const char* session = R"(
    play
    tap UI_Character
    until state UI_Character
    tap HeroRow
    until shown CharacterDetailUI
    tap levelUpButton
    wait 0.5
    hold levelUpButton 0.8
    back
    until hidden CharacterDetailUI
    swipe HeroRow[3] 0 -400
    wait 1
    tap UI_Formation
    until shown FormationUI/Card
    drag Card[2] Slot[1] 1
    wait 0.5
    back
    until state UI_Character
    back
    until state UI_Home
    wait 2
)";

class SessionRecording : public testing::Test {
protected:
    SessionRecording() {
        start = Files::readText((std::filesystem::path(SAVED_GAMES_FOLDER) / "mid_game.json").string());
        // The clock of each run starts one second after the save's own timestamp, whatever the
        // real time is, so that the game finds next to no time away: a lastTimestamp of 5000 ms
        // gives a clock at 6000 ms.
        savedAt = DateTime::fromUnixTimeMilliseconds(Json::parse(start).getLong("lastTimestamp")).addSeconds(1);
        // Both folders get the same bytes, inverted as savedText expects to find them. The scratch
        // folder gets no save here.
        for (Engine::Device* folder : {&played, &replayed})
            Files::writeBytes(save(*folder), invertBytes(asBytes(start)));
    }

    static std::string save(Engine::Device& folder) { return Paths::join(folder.dataFolder(), "sac.ii"); }
    /// The save's JSON, so that a difference reads.
    static std::string savedText(Engine::Device& folder) {
        return std::string(asText(invertBytes(Files::readBytes(save(folder)))));
    }

    // Drops what the script prints. The tests take an empty result for a script that ran through
    // without a failure.
    static std::optional<std::string> play(const std::string& script, RunSettings settings) {
        std::istringstream lines(script);
        std::ostringstream output;
        return playScript(lines, "session", std::move(settings), output);
    }

    /// Starts the game, and notes the frame of each release of the pointer.
    std::function<void(const LaunchOptions&)> notingReleases(std::vector<std::int64_t>& frames) {
        // The list is captured by reference and written while frames run, so it has to outlive the
        // game. A second start replaces releaseWatch, and with it the list that is written to.
        return [this, &frames](const LaunchOptions& options) {
            startGame(options);
            releaseWatch = Engine::Application::instance().addSystem(Engine::Phase::Input, [&frames] {
                for (const Engine::HostEvent& event : Engine::Application::instance().inputEvents()) {
                    if (event.kind == Engine::HostEvent::Kind::PointerUp)
                        frames.push_back(Engine::FrameClock::instance().frameCount);
                }
            });
        };
    }

    Registration releaseWatch;
    DateTime savedAt;
    std::string start;
    Engine::Device played, replayed, scratch;
};

TEST_F(SessionRecording, ASessionRecordedAsItIsPlayedReplaysToTheSameSave) {
    const std::string recording = Paths::join(scratch.dataFolder(), "session.play");
    // No seed is given here, so the one the run took has to be found in the recording.
    ASSERT_EQ(play(session, {.launch = {.dataFolder = played.dataFolder(), .recordFile = recording}, .clock = savedAt}),
              std::nullopt);
    const std::string script = Files::readText(recording);
    EXPECT_THAT(script, HasSubstr("\nhold levelUpButton 0.8\n"));
    EXPECT_THAT(script, HasSubstr("\nswipe HeroRow[3] 0 -400\n"));
    // The recorder leaves out the index [1] and keeps higher ones: the script's "drag Card[2]
    // Slot[1] 1" comes back as "drag Card[2] Slot 1", where the 1 is the last argument and not an
    // index.
    EXPECT_THAT(script, HasSubstr("\ndrag Card[2] Slot 1\n"));
    EXPECT_THAT(script, HasSubstr("\nback\n"));

    // The first lines tell what to replay it with.
    std::istringstream header(script.substr(script.find("playtest")));
    std::string word, seed, clock;
    // Without a --seed the loop ends with the text, the reads after it fail, and the check of the
    // word stops the test.
    while (header >> word && word != "--seed") {
    }
    header >> seed >> word >> clock;
    ASSERT_EQ(word, "--clock");
    EXPECT_EQ(DateTime::tryParse(clock), savedAt);
    ASSERT_TRUE(tryParseLong(seed));

    // The recording goes in whole, with its first lines, but the seed and the clock that count
    // here are handed over in the settings. The cast keeps the bits of the seed: -1 in the text
    // would stand for 2^64 - 1.
    ASSERT_EQ(play(script, {.launch = {.dataFolder = replayed.dataFolder()},
                            .seed = static_cast<std::uint64_t>(*tryParseLong(seed)),
                            .clock = savedAt}),
              std::nullopt);
    const std::string saved = savedText(played);
    // Two untouched saves would be equal as well, so the session must have changed something. This
    // compares parsed JSON, the next check the text itself.
    EXPECT_NE(Json::parse(saved), Json::parse(start)) << "the session changed nothing";
    EXPECT_EQ(savedText(replayed), saved);
}

// A click in a window can press and release in one frame, and a finger can rest a few frames: the replay releases
// in the same frame, so that what the release does happens then too.
TEST_F(SessionRecording, APressReplaysItsReleaseInTheFrameOfTheSession) {
    // With 0 the press and the release are injected with no frame between them; with 4, four
    // frames run in between.
    for (const int heldFrames : {0, 1, 4}) {
        SCOPED_TRACE(heldFrames);
        const std::string recording = Paths::join(scratch.dataFolder(), fmt::format("held{}.play", heldFrames));
        const std::string copy = Paths::join(scratch.dataFolder(), fmt::format("copy{}", heldFrames));
        Files::writeBytes(Paths::join(copy, "sac.ii"), invertBytes(asBytes(start)));
        // These lists of frames hide the fixture's folders of the same names, which this test does
        // not use.
        std::vector<std::int64_t> played, replayed;
        {
            GameRun game({.launch = {.dataFolder = copy, .recordFile = recording},
                          .clock = savedAt,
                          .start = notingReleases(played)});
            Player player(game);
            game.start();
            Shortcuts::reachHome(game, player);
            const Engine::Vec2 point = player.reach("UI_Character");
            // The events are injected one by one, since the test itself has to set how many frames
            // pass between press and release.
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerMove, .position = point});
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerDown, .position = point});
            for (int frame = 0; frame < heldFrames; ++frame)
                game.runFrame();
            game.host().inject({.kind = Engine::HostEvent::Kind::PointerUp, .position = point});
            game.runFor(1);
        }
        ASSERT_EQ(played.size(), 1u);

        const std::string script = Files::readText(recording);
        std::istringstream header(script.substr(script.find("--seed")));
        std::string word, seed;
        header >> word >> seed;
        // The first run played on this folder and may have changed the save, so the replay gets a
        // fresh one.
        Files::writeBytes(Paths::join(copy, "sac.ii"), invertBytes(asBytes(start)));
        ASSERT_EQ(play(script, {.launch = {.dataFolder = copy},
                                .seed = static_cast<std::uint64_t>(*tryParseLong(seed)),
                                .clock = savedAt,
                                .start = notingReleases(replayed)}),
                  std::nullopt);
        // The frame numbers are compared as they stand, so the replay must also take as many
        // frames to get to the press.
        EXPECT_EQ(replayed, played) << script;
    }
}

// A session played with settings of its own replays only with them: its first lines name them, wherever it is replayed.
TEST_F(SessionRecording, TheFirstLinesNameTheSettingsThatTheSessionPlayedWith) {
    const std::string recording = Paths::join(scratch.dataFolder(), "session.play");
    // The space in the name makes the check below cover the quotes around the path.
    const std::string settings = Paths::join(scratch.dataFolder(), "my settings.json");
    Files::writeText(settings, R"({"bootstrapOption": ["LoadGameInfos", "UseLocalImages"]})");
    ASSERT_EQ(play("wait 0.5",
                   {.launch = {.dataFolder = played.dataFolder(), .settingsFile = settings, .recordFile = recording},
                    .clock = savedAt}),
              std::nullopt);
    // The recording has the word COPY in place of the data folder, and the settings file by its
    // absolute path, which holds from any working directory.
    EXPECT_THAT(Files::readText(recording), HasSubstr(fmt::format(" --data-dir COPY --settings \"{}\" ",
                                                                  std::filesystem::absolute(settings).string())));
}

} // namespace
} // namespace Playtest
