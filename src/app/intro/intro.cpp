// The intro's run: the fade, then, when both title images decode, the bars and the title.
#include "app/intro/intro.h"

#include "app/intro/intro_phases.h"
#include "app/resources/required_content.h"
#include "base/files.h"
#include "graphics/bmp_file.h"
#include "plexa/virtual_window.h"

#include <optional>

namespace {

// Whatever the screen held before is painted again at the next frame.
constexpr plexa::rect kWholeScreen{0, 0, 1000, 1000};

struct TitleImages {
    std::shared_ptr<Image> first;
    std::shared_ptr<Image> second;
};

std::shared_ptr<Image> ScaledImage(const Surface& picture, int width, int height)
{
    auto surface = std::make_shared<Surface>(width, height);
    ScaleSurface(picture, *surface);
    auto image = std::make_shared<Image>(std::move(surface));
    image->Restore();
    return image;
}

// Both title images scaled to their sizes; none when either does not decode (a missing file throws as
// OpenResource does) or when the screen leaves them no pixels.
std::optional<TitleImages> LoadTitleImages(const TitleSizes& sizes)
{
    const std::shared_ptr<Surface> first = LoadBmpFile(OpenResource(kTitleFirstImageFile));
    if (!first) return std::nullopt;
    const std::shared_ptr<Surface> second = LoadBmpFile(OpenResource(kTitleSecondImageFile));
    if (!second) return std::nullopt;
    if (sizes.height <= 0 || sizes.firstWidth <= 0 || sizes.secondWidth <= 0) return std::nullopt;
    return TitleImages{ScaledImage(*first, sizes.firstWidth, sizes.height),
                       ScaledImage(*second, sizes.secondWidth, sizes.height)};
}

} // namespace

void RunIntro()
{
    const ItemConfig& screen = LookupItemConfig(kScreenItem.group, kScreenItem.index);
    const plexa::rect band = ComputeIntroBand(screen);
    {
        auto fade = std::make_shared<IntroFadeModel>();
        fade->band = band;
        fade->limit = kFadeHoldLimit;
        IntroPhase<IntroFadeScreen> phase(fade);
        phase.Run();
    }
    const TitleSizes sizes = ComputeTitleSizes(screen, band);
    if (std::optional<TitleImages> titles = LoadTitleImages(sizes)) {
        {
            auto bars = std::make_shared<IntroBarsModel>();
            bars->band = band;
            bars->step = sizes.barStep;
            IntroPhase<IntroBarsScreen> phase(bars);
            plexa::set_frame_period(kIntroFramePeriodCode);
            phase.Run();
        }
        auto title = std::make_shared<IntroTitleModel>();
        title->first = titles->first;
        title->second = titles->second;
        title->band = band;
        IntroPhase<IntroTitleScreen> phase(title);
        plexa::set_frame_period(kIntroFramePeriodCode);
        phase.Run();
    }
    plexa::set_dirty_region(kWholeScreen);
}
