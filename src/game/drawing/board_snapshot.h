// A picture of the board as it stands: the current scene drawn through the board's painters over a
// plain background, for tools that check games without a screen.
#pragma once

#include "graphics/surface.h"

#include <filesystem>
#include <memory>
#include <string>

struct BoardSnapshotOptions {
    // The colour under the tinted board (no back buffer in a snapshot).
    agg::rgba8 background{96, 112, 80, 255};
};

// Draws the current scene list into a surface of the display board's size, its (0, 0) at the
// board's origin. Loads the skin pictures (and the digit fonts) for the display cell size first
// when they are not there, without touching the skin counts the simulation reads; the drawing state
// that painting steps (spinning frames, fades) is put back afterwards, so a snapshot leaves the
// game exactly as it was. Throws TextException when there is nothing to draw or no room for it.
std::unique_ptr<Surface> RenderBoardSnapshot(const BoardSnapshotOptions& options = {});

// The same written as a PNG file, as WriteNamedFile writes (a file replaced only once the picture is
// whole, a pipe that nothing reads refused); false with the reason in `error` when it could not be made.
bool WriteBoardSnapshot(const std::filesystem::path& file, std::string& error,
                        const BoardSnapshotOptions& options = {});
