// The framework's render cache and glyph library, kept here because drawing a glyph needs the SVG
// reader, which sits above the framework.
#include "graphics/render_cache.h"
#include "graphics/xml_text.h"

#include "graphics/svg/svg_image.h"

#include <tinyxml.h>

#include <climits>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace plexa {

namespace {

// One process-wide instance, reached through state(). entries maps render_cache_key values to
// stored pictures, and glyphs holds the parsed library that find_glyph searches.
struct render_cache_state {
    std::map<std::int64_t, std::shared_ptr<dib_surface>> entries;
    bool enabled = true;
    // The surface begin_cached_render made current, until end_cached_render stores it.
    std::shared_ptr<dib_surface> recording;
    TiXmlDocument glyphs;
};

render_cache_state& state()
{
    static render_cache_state cache;
    return cache;
}

// Stream extraction of a decimal int: leading blanks, a sign, at least one digit, in range.
bool read_decimal(const char* text, int& out)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (*text < '0' || *text > '9') return false;
    long long value = 0;
    // Digits stop at the first non-digit and the rest is ignored, so "12px" reads as 12.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Stopping just past INT_MAX + 1 keeps value from overflowing and still lets -2147483648
        // through. 2147483648 gets past this check and fails the range check below.
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

int cache_side(int side)
{
    // Adds one in long long so that INT_MAX cannot overflow. -1 and INT_MAX both give 0, and 20
    // gives 21.
    long long s = static_cast<long long>(side) + 1;
    return s > 0 && s <= INT_MAX ? static_cast<int>(s) : 0;
}

// Gives the screen back unless the recording was ended and stored: a glyph that is missing or
// fails to read must not leave drawing redirected into a surface nobody will show.
class recording_scope {
public:
    explicit recording_scope(bool active) : m_active(active) {}
    ~recording_scope()
    {
        if (!m_active) return;
        state().recording.reset();
        set_current_surface(nullptr);
    }
    recording_scope(const recording_scope&) = delete;
    recording_scope& operator=(const recording_scope&) = delete;

    void end(int id)
    {
        // Cleared before the call, so the destructor does not throw away the recording that
        // end_cached_render has just stored.
        m_active = false;
        end_cached_render(id);
    }

private:
    bool m_active;
};

} // namespace

std::int64_t render_cache_key(int id, int w, int h)
{
    // Example: id 5, w 20, h 30 gives 20,030,005.
    return static_cast<std::int64_t>(w) * 1000000 + static_cast<std::int64_t>(h) * 1000 + id;
}

std::shared_ptr<dib_surface> begin_cached_render(int w, int h)
{
    render_cache_state& cache = state();
    if (!cache.enabled) return nullptr;
    // Each side is one larger than asked, so 20 x 30 gives 21 x 31. An invalid side becomes 0.
    auto surface = std::make_shared<dib_surface>(host::WindowHandle{}, cache_side(w), cache_side(h));
    surface->base().reset_clipping(true);
    set_current_surface(surface);
    cache.recording = surface;
    return surface;
}

// Subtracting one recovers the sizes begin_cached_render was given. A 21 x 31 surface is therefore
// stored under (id, 20, 30), the key draw_cached looks up.
void end_cached_render(int id)
{
    render_cache_state& cache = state();
    std::shared_ptr<dib_surface> surface = std::move(cache.recording);
    cache.recording.reset();
    // Only a surface begun here is stored: never the screen.
    if (cache.enabled && surface && surface == current_surface())
        cache.entries[render_cache_key(id, surface->width() - 1, surface->height() - 1)] = surface;
    // Runs in every case, also when nothing was stored.
    set_current_surface(nullptr);
}

bool draw_cached(const device& d, int id, size sz, point position)
{
    render_cache_state& cache = state();
    if (!cache.enabled) return false;
    auto it = cache.entries.find(render_cache_key(id, sz.width, sz.height));
    if (it == cache.entries.end()) return false;
    std::shared_ptr<dib_surface> screen = screen_surface();
    // A stored picture with no screen to blend onto still counts as drawn, so the caller does not
    // render it again.
    if (!screen || !screen->pixels()) return true;
    long long x = position.x;
    long long y = position.y;
    if (current_surface() == screen) {
        x += d.origin_x();
        y += d.origin_y();
    }
    // A stored surface without pixels, from a side of 0, is found but blends nothing.
    if (it->second->pixels())
        screen->base().blend_from(it->second->pixel_format(), nullptr, TruncateToInt(double(x)),
                                  TruncateToInt(double(y)), 255);
    return true;
}

bool draw_svg_cached(const device& d, int id, size sz, point position)
{
    if (draw_cached(d, id, sz, position)) return true;
    std::shared_ptr<dib_surface> surface = begin_cached_render(sz.width, sz.height);
    // Armed only when a surface was begun. The throw below, or an exception from rendering, still
    // hands drawing back to the screen.
    recording_scope recording(surface != nullptr);
    const TiXmlElement* glyph = find_glyph(id);
    if (!glyph) throw "No such SVG node!";
    // With the cache disabled, the glyph is fitted into a rectangle one pixel larger than sz, as a
    // cached surface would be, at the device-adjusted position.
    if (!surface) {
        // Without the cache the glyph goes straight to the screen.
        std::shared_ptr<dib_surface> screen = screen_surface();
        if (!screen || !screen->pixels()) return false;
        RenderSvgInRect(*glyph, screen->pixel_format(), double(position.x) + d.origin_x(),
                        double(position.y) + d.origin_y(), cache_side(sz.width), cache_side(sz.height));
        return true;
    }
    if (surface->pixels()) {
        surface->base().clear(agg::rgba8(0, 0, 0, 0));
        RenderSvgInRect(*glyph, surface->pixel_format(), 0.0, 0.0, surface->width(), surface->height());
    }
    // Stores the surface and restores the screen, so the picture is then blended through the
    // normal cache lookup.
    recording.end(id);
    return draw_cached(d, id, sz, position);
}

void load_glyphs(std::istream& stream)
{
    // Reads the whole stream into one string before parsing.
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    TiXmlDocument& glyphs = state().glyphs;
    if (!ParseXmlText(glyphs, text)) {
        throw std::runtime_error("glyphs.dat is not a valid XML file");
    }
}

void load_glyphs(const StreamHandle& stream)
{
    // A null handle throws the same error as text that cannot be parsed.
    if (!stream) throw std::runtime_error("glyphs.dat is not a valid XML file");
    load_glyphs(*stream);
}

const TiXmlElement* find_glyph(int id)
{
    const TiXmlElement* root = state().glyphs.RootElement();
    // There is no root before a library is loaded or after release_render_cache.
    if (!root) return nullptr;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* value = child->Attribute("id");
        int number = 0;
        // The first match wins. Because read_decimal accepts leading blanks, a sign and trailing
        // text, ids "7", " +7" and "7a" all match 7. Children without an id are skipped.
        if (value && read_decimal(value, number) && number == id) return child;
    }
    return nullptr;
}

void set_render_cache_enabled(bool enabled)
{
    state().enabled = enabled;
}

bool render_cache_enabled()
{
    return state().enabled;
}

std::size_t render_cache_entries()
{
    return state().entries.size();
}

void release_render_cache()
{
    render_cache_state& cache = state();
    // After this, find_glyph returns null until load_glyphs is called again.
    cache.entries.clear();
    cache.recording.reset();
    cache.glyphs.Clear();
}

} // namespace plexa
