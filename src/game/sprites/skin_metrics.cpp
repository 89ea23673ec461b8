// The process-wide skin-metrics record.
#include "game/sprites/skin_metrics.h"

#include <algorithm>

namespace {

SkinMetrics& InstalledMetrics()
{
    static SkinMetrics metrics;
    return metrics;
}

} // namespace

// Every frame and image count is raised to at least 1 and every size clamped at 0: explosionFrames
// 0 becomes 1, and a size of -3 becomes 0.
SkinMetrics SkinMetrics::Sanitised() const
{
    SkinMetrics s = *this;
    for (int* count : {&s.explosionFrames, &s.rangeSpotFrames, &s.earthquakeImages, &s.airTowerFrames,
                       &s.radarFrames, &s.slowdownMarkerFrames, &s.bulletFrames, &s.creatureFrames,
                       &s.rotatingTowerFrames})
        *count = std::max(*count, 1);
    for (int& size : s.creatureFrameSize) size = std::max(size, 0);
    s.hiddenCreatureFrameSize = std::max(s.hiddenCreatureFrameSize, 0);
    return s;
}

int SkinMetrics::CreatureFrameSize(int kind, bool visible, int displayCell) const
{
    int size = hiddenCreatureFrameSize;
    // A hidden creature uses the hidden size whatever its kind; a kind outside the table gives 0,
    // and any 0 falls back to the display cell.
    if (visible) size = (kind >= 0 && kind < int(creatureFrameSize.size())) ? creatureFrameSize[kind] : 0;
    return size > 0 ? size : displayCell;
}

const SkinMetrics& CurrentSkinMetrics() { return InstalledMetrics(); }

void SetSkinMetrics(const SkinMetrics& metrics) { InstalledMetrics() = metrics.Sanitised(); }
