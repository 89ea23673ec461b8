// The loading screen's loop and the loader thread around it.
#include "app/loading/loading_screen.h"

#include "app/core/start_up_state.h"
#include "app/core/wait_pumping.h"
#include "app/loading/loading_form.h"
#include "app/resources/required_content.h"
#include "base/platform.h"
#include "game/geometry/board_geometry.h"
#include "gui/layout/item_config.h"
#include "plexa/runtime.h"
#include "plexa/virtual_window.h"

#include <algorithm>

namespace {

constexpr int kLoaderDone = SkinLoaderThread::kSuccessCode;
// Pages advance only this many times, so the last page stays once reached.
constexpr int kPageAdvances = (kLastHintPage - kFirstHintPage) / kHintPageStep - 1;

// Whether the form may go at this step: loading succeeded at an allowed step, or the loader ended
// otherwise (its failure is shown at once), or the window is being closed.
bool IsLoadingOver(int code, bool stepAllowsEnd)
{
    if (plexa::is_close_requested()) return true;
    if (code == kLoaderDone) return stepAllowsEnd;
    return code != SkinLoaderThread::kStillActive;
}

void PageThroughHints(LoadingForm& form, const std::function<int()>& readExitCode)
{
    ShowHintPage(form, kFirstHintPage);
    WaitSecondsPumping(0);
    int page = kFirstHintPage + kHintPageStep;
    int advances = 0;
    for (;;) {
        for (int j = 0; j < kHintPageSteps; ++j) {
            if (IsLoadingOver(readExitCode(), j >= kHintFormFirstEndStep)) return;
            form.progressBar.Progress().SetStep(j);
            WaitSecondsPumping(1);
        }
        ShowHintPage(form, page);
        WaitSecondsPumping(0);
        if (advances < kPageAdvances) {
            page += kHintPageStep;
            ++advances;
        }
    }
}

void CountSquares(LoadingForm& form, const std::function<int()>& readExitCode)
{
    SleepSeconds(0);
    for (int i = 0;; i = (i + 1) % kPlainFormSteps) {
        if (IsLoadingOver(readExitCode(), i >= kPlainFormFirstEndStep)) return;
        form.progressBar.Progress().SetStep(i);
        WaitSecondsPumping(1);
    }
}

const LoadingForm* g_shownForm = nullptr;

} // namespace

SkinParams DisplaySkinParams()
{
    const ItemConfig& preview = LookupItemConfig(kHudPreviewItem.group, kHudPreviewItem.index);
    return SkinParams{DisplayGeometry().cellSize, std::min(preview.x1 - preview.x0, preview.y1 - preview.y0)};
}

void ShowLoadingScreen(bool firstStart, const std::function<int()>& readExitCode)
{
    plexa::virtual_window_controller level;
    LoadingForm form(firstStart ? LoadingFormKind::Hints : LoadingFormKind::Plain);
    g_shownForm = &form;
    struct Unshow {
        ~Unshow() { g_shownForm = nullptr; }
    } unshow;
    if (firstStart)
        PageThroughHints(form, readExitCode);
    else
        CountSquares(form, readExitCode);
}

const LoadingForm* ShownLoadingForm() { return g_shownForm; }

int RunLoadingScreen(const SkinParams& params, SkinLoaderThread::Work work)
{
    // The loader is joined on every path out of here, a thrown one included.
    SkinLoaderThread loader(params, std::move(work));
    loader.Resume();
    ShowLoadingScreen(FirstStartFlag, [&loader] { return loader.ExitCode(); });
    loader.Join();
    InstallLoadedSkin(loader);
    return 1;
}

int RunLoadingScreen() { return RunLoadingScreen(DisplaySkinParams(), {}); }

bool LoadingScreenService::RunLoadingScreen() { return ::RunLoadingScreen() == 1; }
