// Builds the game's sound effects from a text description: each effect is a sum of short
// synthesised layers (tones, sweeps, noise), written as an unsigned 8-bit mono WAV file.
//
// Usage: korvane-sfxgen SOURCE OUTPUT_FOLDER
//
// Source format, one statement per line, '#' at the start of a word starts a comment:
//   effect NAME [rate=HZ]          starts an effect; the file is NAME.wav
//   WAVE key=value ...             one layer; WAVE is sine, square, triangle, saw or noise
//   end                            ends the effect
// Layer keys: at (start, s), len (s), freq (Hz, or FROM..TO for a sweep), vol (0..1),
// attack (s), decay (exp, lin or none), duty (square, 0..1), vib (RATE:SEMITONES),
// lp (one-pole low-pass 0..1, or FROM..TO), notes (NOTE,NOTE,... one after another every
// `step` seconds, each `len` long; e.g. C5,E5,G5).
#include "base/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text_source.h"

namespace {

using content::Fail;
using content::ParseReal;
using content::StripComment;

constexpr double kPi = 3.14159265358979323846;

// A parameter that moves from `from` to `to` over a layer's length; a single value in the source
// gives equal ends, so it stays fixed.
struct Range {
    double from = 0.0;
    double to = 0.0;
};

// One synthesised sound placed `at` seconds into the effect and lasting `length` seconds; the
// defaults apply to any key a layer line leaves out, and a low-pass of 1 passes the wave
// unchanged.
struct Layer {
    std::string wave;
    double at = 0.0;
    double length = 0.1;
    Range freq{440.0, 440.0};
    double volume = 0.5;
    double attack = 0.002;
    std::string decay = "exp";
    double duty = 0.5;
    double vibRate = 0.0;
    double vibDepth = 0.0;
    Range lowpass{1.0, 1.0};
};

// All of an effect's layers are mixed into one buffer at `rate` samples per second; `line` records
// where its effect statement stood in the source.
struct Effect {
    std::string name;
    int rate = 22050;
    std::vector<Layer> layers;
    int line = 0;
};

// Splits at the first "..": "200..800" gives {200, 800}, while "440" gives {440, 440}.
Range ParseRange(const std::string& text, int line)
{
    const auto dots = text.find("..");
    if (dots == std::string::npos) {
        const double value = ParseReal(text, line);
        return {value, value};
    }
    return {ParseReal(text.substr(0, dots), line), ParseReal(text.substr(dots + 2), line)};
}

// Equal temperament with A4 = 440 Hz; names like C5, F#4, Bb3.
double NoteFrequency(const std::string& note, int line)
{
    // Semitone offsets from A within the same octave, so C sits 9 below A.
    static const std::map<char, int> kSemitones = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                    {'G', -2}, {'A', 0},  {'B', 2}};
    if (note.size() < 2 || !kSemitones.count(note[0])) Fail(line, "bad note '" + note + "'");
    int semitone = kSemitones.at(note[0]);
    std::size_t at = 1;
    if (note[at] == '#') {
        ++semitone;
        ++at;
    } else if (note[at] == 'b') {
        --semitone;
        ++at;
    }
    // Octave 4 holds A at 440 Hz; e.g. C5 is -9 + 12 = 3 semitones up, 440 * 2^(3/12) ≈ 523.25 Hz,
    // and F#4 is -3, about 369.99 Hz.
    const int octave = static_cast<int>(ParseReal(note.substr(at), line));
    return 440.0 * std::pow(2.0, (semitone + (octave - 4) * 12) / 12.0);
}

// Splits at every separator and keeps empty parts between two separators; used for vib's
// RATE:SEMITONES and the notes list.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// One layer line, or several when it lists notes.
void ParseLayer(const std::vector<std::string>& words, int line, Effect& effect)
{
    // Keys fill one template layer and a later key overwrites an earlier one; `notes` and `step`
    // are kept aside because they turn the template into several layers.
    Layer layer;
    layer.wave = words[0];
    if (layer.wave != "sine" && layer.wave != "square" && layer.wave != "triangle" && layer.wave != "saw" &&
        layer.wave != "noise") {
        Fail(line, "unknown wave '" + layer.wave + "'");
    }
    std::vector<std::string> notes;
    double step = 0.0;
    bool haveLength = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        if (equals == std::string::npos) Fail(line, "expected key=value, got '" + words[i] + "'");
        const std::string key = words[i].substr(0, equals);
        const std::string value = words[i].substr(equals + 1);
        if (key == "at") {
            layer.at = ParseReal(value, line);
        } else if (key == "len") {
            layer.length = ParseReal(value, line);
            haveLength = true;
        } else if (key == "freq") {
            layer.freq = ParseRange(value, line);
        } else if (key == "vol") {
            layer.volume = ParseReal(value, line);
        } else if (key == "attack") {
            layer.attack = ParseReal(value, line);
        } else if (key == "decay") {
            if (value != "exp" && value != "lin" && value != "none") Fail(line, "decay is exp, lin or none");
            layer.decay = value;
        } else if (key == "duty") {
            layer.duty = ParseReal(value, line);
        } else if (key == "vib") {
            const auto parts = Split(value, ':');
            if (parts.size() != 2) Fail(line, "vib is RATE:SEMITONES");
            layer.vibRate = ParseReal(parts[0], line);
            layer.vibDepth = ParseReal(parts[1], line);
        } else if (key == "lp") {
            layer.lowpass = ParseRange(value, line);
        } else if (key == "notes") {
            notes = Split(value, ',');
        } else if (key == "step") {
            step = ParseReal(value, line);
        } else {
            Fail(line, "unknown key '" + key + "'");
        }
    }
    if (layer.length <= 0.0 || layer.length > 5.0 || layer.at < 0.0) Fail(line, "layer times out of range");
    if (notes.empty()) {
        effect.layers.push_back(layer);
        return;
    }
    if (step <= 0.0) Fail(line, "notes need step=SECONDS");
    // Without len each note lasts exactly one step, so the notes follow each other end to end.
    if (!haveLength) layer.length = step;
    // E.g. at=0.1 step=0.05 notes=C5,E5,G5 gives three layers starting at 0.1, 0.15 and 0.2 s,
    // each at its note's fixed frequency; any freq key is replaced.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Layer note = layer;
        note.at = layer.at + step * static_cast<double>(i);
        const double frequency = NoteFrequency(notes[i], line);
        note.freq = {frequency, frequency};
        effect.layers.push_back(note);
    }
}

std::vector<Effect> ParseSource(std::istream& in)
{
    std::vector<Effect> effects;
    // Points at the effect being filled; it is set only right after push_back, and a new effect is
    // refused while one is open, so no later push_back moves the vector under it.
    Effect* current = nullptr;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        StripComment(text);
        std::stringstream stream(text);
        std::vector<std::string> words;
        // Splitting on whitespace keeps key=value pairs as single words, so a spaced "vol = 0.5"
        // fails as not key=value.
        for (std::string word; stream >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (words[0] == "effect") {
            if (current) Fail(line, "effect inside effect '" + current->name + "'");
            if (words.size() < 2) Fail(line, "effect needs a name");
            effects.push_back(Effect{words[1], 22050, {}, line});
            current = &effects.back();
            for (std::size_t i = 2; i < words.size(); ++i) {
                // Only rate= may follow the name; e.g. rate=11025 passes the 8000..48000 check,
                // and a fractional value is truncated.
                if (words[i].rfind("rate=", 0) != 0) Fail(line, "unknown effect option '" + words[i] + "'");
                current->rate = static_cast<int>(ParseReal(words[i].substr(5), line));
                if (current->rate < 8000 || current->rate > 48000) Fail(line, "rate out of range");
            }
        } else if (words[0] == "end") {
            if (!current) Fail(line, "end without effect");
            if (current->layers.empty()) Fail(line, "effect '" + current->name + "' has no layers");
            current = nullptr;
        } else {
            if (!current) Fail(line, "layer outside an effect");
            ParseLayer(words, line, *current);
        }
    }
    if (current) Fail(line, "effect '" + current->name + "' has no end");
    return effects;
}

// A small deterministic generator, so the same source always gives the same files.
class Noise {
public:
    // One 64-bit linear congruential step, wrapping modulo 2^64; the top 53 bits are then scaled
    // to [0, 1) and mapped to [-1, 1).
    double Next()
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x4b6f7276616e65ull;
};

// Adds one layer into `mix`, growing it with silence as needed, so layers may overlap and the
// effect lasts until its last layer ends; e.g. at=0.1 len=0.2 at 22050 Hz writes samples 2205 to
// 6614.
void RenderLayer(const Layer& layer, int rate, Noise& noise, std::vector<double>& mix)
{
    const std::size_t start = static_cast<std::size_t>(layer.at * rate);
    const std::size_t count = static_cast<std::size_t>(layer.length * rate);
    if (mix.size() < start + count) mix.resize(start + count, 0.0);
    // Phase is counted in cycles within [0, 1), so each wave shape reads it directly; `held` is
    // the current noise value and `filtered` the low-pass state.
    double phase = 0.0;
    double held = 0.0;
    double filtered = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // t runs from 0 toward 1 across the layer and drives sweeps, the moving cutoff and the
        // decay; `seconds` is the time since the layer started.
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const double seconds = static_cast<double>(i) / rate;
        // Sweeps are geometric, so they move evenly in pitch.
        double frequency = layer.freq.from > 0.0 && layer.freq.to > 0.0
                               ? layer.freq.from * std::pow(layer.freq.to / layer.freq.from, t)
                               : layer.freq.from + (layer.freq.to - layer.freq.from) * t;
        // Vibrato bends pitch by up to vibDepth semitones either way; e.g. depth 1 scales the
        // frequency between 2^(-1/12) and 2^(1/12), about 0.944 to 1.059.
        if (layer.vibRate > 0.0) {
            frequency *= std::pow(2.0, layer.vibDepth * std::sin(2.0 * kPi * layer.vibRate * seconds) / 12.0);
        }
        // previousPhase lets the noise branch see the phase wrap, which marks the start of a
        // cycle; with a frequency of 0 or less it draws a new value every sample instead.
        const double previousPhase = phase;
        // Each sample advances frequency/rate cycles, e.g. 441 Hz at 22050 Hz adds 0.02; dropping
        // the integer part keeps the phase in [0, 1) at any pitch.
        phase += frequency / rate;
        phase -= std::floor(phase);
        double value = 0.0;
        if (layer.wave == "sine") {
            value = std::sin(2.0 * kPi * phase);
        } else if (layer.wave == "square") {
            value = phase < layer.duty ? 1.0 : -1.0;
        } else if (layer.wave == "triangle") {
            value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        } else if (layer.wave == "saw") {
            value = 2.0 * phase - 1.0;
        } else {
            // Noise is sampled and held at the layer's frequency: low values rumble, high ones hiss.
            if (frequency <= 0.0 || phase < previousPhase || i == 0) held = noise.Next();
            value = held;
        }
        const double cutoff = layer.lowpass.from + (layer.lowpass.to - layer.lowpass.from) * t;
        // One-pole low-pass: each sample moves `filtered` the cutoff fraction of the way toward
        // the wave, so 1 passes it straight through, 0.1 smooths it heavily, and values outside
        // 0..1 are clamped.
        filtered += std::clamp(cutoff, 0.0, 1.0) * (value - filtered);
        double envelope = 1.0;
        // Attack ramps linearly up from 0 over `attack` seconds; the default 0.002 s covers about
        // 44 samples at 22050 Hz.
        if (layer.attack > 0.0 && seconds < layer.attack) envelope = seconds / layer.attack;
        if (layer.decay == "exp") {
            // Exponential decay reaches e^-5, about 0.7% of full level, at the layer's end.
            envelope *= std::exp(-5.0 * t);
        } else if (layer.decay == "lin") {
            envelope *= 1.0 - t;
        } else if (count - i < static_cast<std::size_t>(rate / 200)) {
            envelope *= static_cast<double>(count - i) / (rate / 200.0);  // 5 ms release against clicks
        }
        mix[start + i] += filtered * envelope * layer.volume;
    }
}

void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::string WavFile(const std::vector<double>& mix, int rate)
{
    std::string data;
    for (double value : mix) {
        // A gentle limiter keeps loud layers from clipping hard.
        const double limited = std::tanh(value * 1.2) / std::tanh(1.2);
        // tanh(1.2 x) / tanh(1.2) maps ±1 to ±1 and squeezes larger overlapping sums toward it;
        // the result becomes unsigned 8-bit, where 0 is 128, -1 is 1 and +1 is 255.
        const long sample = std::lround(std::clamp(limited, -1.0, 1.0) * 127.0) + 128;
        data += static_cast<char>(std::clamp(sample, 0L, 255L));
    }
    std::string out = "RIFF";
    // RIFF chunks have even length, so an odd sample count gets one zero byte after the data; it
    // counts in the RIFF size but not in the data chunk size.
    const std::uint32_t pad = data.size() & 1u;
    // The RIFF size covers everything after its own field: "WAVE" (4), the fmt header (8) and body
    // (16), the data header (8), the samples and the pad.
    Put32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + data.size() + pad));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate));  // bytes per second
    Put16(out, 1);  // block align
    Put16(out, 8);  // bits per sample
    out += "data";
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    if (pad) out += '\0';
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: korvane-sfxgen SOURCE OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        for (const Effect& effect : ParseSource(in)) {
            // A fresh generator per effect makes each file depend only on its own layers in their
            // order, not on the effects before it.
            Noise noise;
            std::vector<double> mix;
            for (const Layer& layer : effect.layers) RenderLayer(layer, effect.rate, noise, mix);
            // Effects are written in source order, so a failed write stops the run with the
            // earlier files already written.
            const std::string path = std::string(argv[2]) + "/" + effect.name + ".wav";
            std::string problem;
            if (!WriteNamedFile(path, WavFile(mix, effect.rate), problem)) throw std::runtime_error(problem);
        }
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
