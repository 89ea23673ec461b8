// The render cache: off-screen pictures keyed by (id, width, height) that paint handlers render once
// and afterwards only blend, and the SVG glyph library ("glyphs.dat") drawn through it by id.
#pragma once

#include "base/files.h"
#include "plexa/device.h"

#include <cstdint>
#include <istream>
#include <memory>

class TiXmlElement;

namespace plexa {

// w x 1,000,000 + h x 1,000 + id, in 64 bits so that no window size overflows it; distinct for
// ids and heights below 1000, which the callers keep to.
std::int64_t render_cache_key(int id, int w, int h);

// A fresh transparent (w + 1) x (h + 1) surface made the current render surface; null, with nothing
// changed, while the cache is disabled.
std::shared_ptr<dib_surface> begin_cached_render(int w, int h);
// Stores the surface being recorded under (id, its size - 1), replacing an older one of that key,
// and makes the screen current again.
void end_cached_render(int id);
// Blends the picture stored for (id, w, h) onto the screen surface with its lower-left pixel at
// the position (plus the device's origin while the screen is current); false when there is none.
bool draw_cached(const device& d, int id, size sz, point position);
// Glyph id of the library at w x h through the cache. Throws the C string "No such SVG node!" for an
// id the library lacks.
bool draw_svg_cached(const device& d, int id, size sz, point position);

// Parses the glyph library; a stream that is not XML throws std::runtime_error.
void load_glyphs(std::istream& stream);
void load_glyphs(const StreamHandle& stream);
// The library's first child whose "id" reads as the number, or null.
const TiXmlElement* find_glyph(int id);

// Enabled from the start and never turned off by the program; tests switch it.
void set_render_cache_enabled(bool enabled);
bool render_cache_enabled();
std::size_t render_cache_entries();
// Forgets every cached picture and the glyph library (shutdown).
void release_render_cache();

} // namespace plexa
