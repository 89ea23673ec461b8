// The game's 32-bit BMP files: 54-byte headers, then the pixel array exactly as a Surface holds it
// (top row first although the height field is positive).
#pragma once

#include "base/files.h"
#include "graphics/surface.h"

#include <memory>
#include <string>
#include <string_view>

// The whole file for a surface.
std::string EncodeBmp(const Surface& surface);
// A surface from a whole file, or null when the bytes are not a BMP of the game's layout.
std::unique_ptr<Surface> DecodeBmp(std::string_view bytes);

// Writes the surface into the stream and releases the handle. 1 when the bytes reached the stream
// (and, for a settings file released here, the disk), else 0.
int SaveBmp(StreamHandle stream, const Surface& surface);
// 0 and nothing written for a null surface; otherwise SaveBmp.
int SaveBmpFile(StreamHandle stream, std::shared_ptr<Surface> surface);
// Reads the rest of the stream as a BMP; null when it is not one. The handle is released in every case.
std::unique_ptr<Surface> LoadBmp(StreamHandle stream);
std::shared_ptr<Surface> LoadBmpFile(StreamHandle stream);
