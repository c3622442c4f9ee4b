/*
 * Times each frame between two hooks in the application's loop and appends a line for those the
 * window showed. `start` opens the file, writes the column names and registers the hooks; from
 * then on `beginFrame` stamps the start in the input phase and `endFrame` in the draw phase reads
 * the renderer's statistics and the processor counters. Both work on the members `started`,
 * `lastShown` and `lastFlush`, so `start` has to come after the application has its host.
 */
#include "app/frame_time_log.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/application.h"
#include "engine/render/renderer.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/profile/user_profile_controller.h"
#include "ui/panels/panel.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {
namespace {

double millisecondsOf(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace

// The tokens are made empty, so that `start` can assign through the pointers. This has to be done
// here, where `Registration` is a complete type, and the same holds for the destructor.
FrameTimeLog::FrameTimeLog()
    : frameStart(std::make_unique<Registration>()), frameEnd(std::make_unique<Registration>()) {}

void FrameTimeLog::start(const std::string& file) {
    out.open(file, std::ios::app);
    if (!out)
        throwError<IOException>("Cannot write the frame times to " + file);
    // These 33 names must stay in step with the 31 values that `endFrame` formats:
    // `whereTheGameIs` is one value but fills three columns, state, stage and popup.
    out << "# launch\nsinceShown\tbusy\tdrawing\tpresenting\tstate\tstage\tpopup\tuploads\tuploaded\tuploadsAfterUse"
           "\ttexturesMade\tmaking\tafterShown\ttargets\tbatches\tvertices\tfilled\tscaled\tfaded\tredrawn\tchanged"
           "\tdriverRunning\tdriverWaiting\tmainWaiting\tpicturesRunning\tothersRunning\tmachineStalled\tfaults\tpresen"
           "tingRunning\tpresentingWaits\tuploading\tworkerFaults\tmainRunning\n";
    out.flush();
    Engine::Application& application = Engine::Application::instance();
    if (Engine::RenderDevice* device = application.host().renderDevice())
        device->startCountingDrawing();
    // The renderer's system comes first in the draw phase, so the end of the frame is heard after it has shown it.
    Engine::Renderer::instance();
    *frameStart = application.addSystem(Engine::Phase::Input, [this] { beginFrame(); });
    *frameEnd = application.addSystem(Engine::Phase::Draw, [this] { endFrame(); });
    lastFlush = Clock::now();
}

FrameTimeLog::~FrameTimeLog() {
    out.flush();
}

void FrameTimeLog::beginFrame() {
    started = Clock::now();
}

void FrameTimeLog::endFrame() {
    Engine::Application& application = Engine::Application::instance();
    // Without a render device the file gets no more than its heading.
    if (!application.host().renderDevice())
        return;
    const Engine::RenderStats& stats = Engine::Renderer::instance().stats();
    // Returning before `lastShown` and the processor counters move makes the next line cover the
    // held time too, while its busy time still counts from its own `beginFrame`.
    if (!stats.isShown) // held: the window still shows the frame before
        return;
    const Engine::DeviceWork& work = stats.device;
    // The frame was on the screen before the device went on to ready what later frames need.
    const Clock::time_point shown =
        Clock::now() - std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::milli>(work.afterShownMilliseconds));
    const ProcessorLoad load = processorLoad.sinceLast();
    // Zero on a launch's first line, which has no frame before it. If this runs at 20 ms after 3
    // ms of later work, the frame was shown at 17; started at 5 and following one shown at 1, it
    // gets 16 here and 12 as busy.
    const double sinceShown = hasShown ? millisecondsOf(shown - lastShown) : 0;
    out << fmt::format(
        "{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{}\t{}\t{}\t{}\t{}\t{:.3f}\t{:.3f}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}"
        "\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{}\t{:.3f}\t{}\t{:.3f}\t{}\t{:.3f}\n",
        sinceShown, millisecondsOf(shown - started), millisecondsOf(stats.drawingTime),
        millisecondsOf(stats.presentingTime), whereTheGameIs(), work.uploads, work.uploadedPixels, work.uploadsAfterUse,
        work.texturesMade, work.makingMilliseconds, work.afterShownMilliseconds, work.targets, work.batches,
        work.vertices, work.filledPixels, work.scaledPixels, work.fadedPixels, work.redrawnPixels, work.changedPixels,
        load.driverRunning, load.driverWaiting, load.mainWaiting, load.picturesRunning, load.othersRunning,
        load.machineStalled, load.faults, millisecondsOf(stats.presentingProcessorTime), stats.presentingWaits,
        work.uploadingMilliseconds, load.workerFaults, load.mainRunning);
    lastShown = shown;
    hasShown = true;
    if (shown - lastFlush > std::chrono::seconds(1)) {
        out.flush();
        lastFlush = shown;
    }
}

// Gives three tab-separated fields whatever is known, with "-" for each that is not, so that the
// columns after them never shift.
std::string FrameTimeLog::whereTheGameIs() {
    std::string state = "-", stage = "-", popup = "-";
    if (GameStateMachine::hasInstance())
        state = toStr(GameStateMachine::instance().currentState());
    if (UserProfileController::hasInstance()) {
        const std::string current = UserProfileController::instance().currentStage().toString();
        // A stage whose text is empty or begins with a dash is logged as no stage.
        if (!current.empty() && current.front() != '-')
            stage = current;
    }
    if (const auto& popups = UI::PopupPanelElement::popupUIStack(); !popups.empty())
        popup = popups.back()->panelPath();
    return state + '\t' + stage + '\t' + popup;
}

ZU_SINGLETON_ACCESSORS(FrameTimeLog)

} // namespace Kelvo::Marchfall
