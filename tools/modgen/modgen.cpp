// Builds a 4-channel ProTracker module ("M.K.") from a small text score: instruments are
// synthesised here, notes are written with durations in rows, and the song loops to its start.
//
// Usage: korvane-modgen SCORE OUTPUT.mod
//
// Score format, one statement per line, '#' at the start of a word starts a comment:
//   title TEXT
//   speed N / tempo N              ticks per row and beats per minute at the song's start
//   instrument NAME key=value ...  wave=sine|triangle|square|saw (looped, octave=N puts the
//                                  middle note on octave N), or pluck (decays, len=seconds),
//                                  or kick|snare|hat (drums, played on note=NOTE);
//                                  vol=0..64, duty=0..1 for square
//   pattern NAME                   64 rows follow as channel lines, up to `end`
//     N INSTRUMENT: TOKENS         channel N (1..4); tokens NOTE/ROWS, -/ROWS (silence),
//                                  ~/ROWS (hold), DRUM/ROWS; suffix @VOL sets the volume,
//                                  :EXY an effect (0xy arpeggio, 4xy vibrato and Axy volume
//                                  slide repeat on every row of the note); (TOKENS)*N repeats
//   end
//   order NAME NAME ...            the song; it loops back to its first entry
#include "base/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/text_source.h"

namespace {

using content::Fail;
using content::ParseReal;
using content::StripComment;
using content::ParseInt;

constexpr double kPi = 3.14159265358979323846;
constexpr int kChannels = 4;
constexpr int kRows = 64;
// The M.K. header has exactly 31 sample records, so slots run from 1 to 31.
constexpr int kSampleSlots = 31;
// Amiga PAL clock / 2: a sample played at period P runs at kClock / P samples per second.
constexpr double kClock = 3546894.6;

// ProTracker periods, finetune 0, C-1 to B-3.
constexpr int kPeriods[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};
// kPeriods[12] is 428. A melodic instrument's named octave and every drum default are played
// around this entry.
constexpr int kMiddleC = 12;  // index of C-2

// Semitones from C-0, e.g. A4 -> 57; nullopt when the text is no note name.
std::optional<int> ParseNote(const std::string& text)
{
    // Semitones are counted from C of the same octave. For example, "C#3" gives 1 + 3·12 = 37, and
    // "Cb0" gives -1.
    static const std::map<char, int> kSemitones = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                    {'G', 7}, {'A', 9}, {'B', 11}};
    // Requiring at least two characters also makes text[1] safe to read below.
    if (text.size() < 2 || !kSemitones.count(text[0])) return std::nullopt;
    int semitone = kSemitones.at(text[0]);
    std::size_t at = 1;
    if (text[at] == '#') {
        ++semitone;
        ++at;
    } else if (text[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit 0..8 must follow the letter and optional accidental, so "C44" and "C#" are
    // refused.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '8') return std::nullopt;
    return semitone + (text[at] - '0') * 12;
}

// kind holds the wave= value and stays empty when no wave= is given. data is signed 8-bit sample
// data, and looped makes the whole sample its loop.
struct Instrument {
    std::string name;
    std::string kind;
    // Assigned from the order of definition by ParseScore.
    int slot = 0;  // 1..31
    int volume = 48;
    int octave = 4;        // melodic: the octave that sounds at C-2
    int drumNote = kMiddleC;  // drums: the table index they are played at
    double duty = 0.5;
    double length = 0.5;
    std::vector<std::int8_t> data;
    bool looped = false;
};

// One channel of one row. All zero fields make an empty cell, which triggers nothing and leaves a
// playing note sounding.
struct Cell {
    int sample = 0;
    int period = 0;
    int effect = 0;
    int parameter = 0;
};

using Pattern = std::vector<std::vector<Cell>>;  // [row][channel]

// patternIndex maps a pattern's name to its position in patterns. order holds those positions in
// playing order.
struct Song {
    std::string title;
    int speed = 6;
    int tempo = 125;
    std::vector<Instrument> instruments;
    std::map<std::string, int> patternIndex;
    std::vector<Pattern> patterns;
    std::vector<int> order;
};

// The phase is wrapped into [0, 1). The triangle is -1 at 0 and +1 at 0.5, the square is high for
// the duty fraction, and any other wave name falls through to saw.
double Oscillator(const std::string& wave, double phase, double duty)
{
    phase -= std::floor(phase);
    if (wave == "sine") return std::sin(2.0 * kPi * phase);
    if (wave == "triangle") return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    if (wave == "square") return phase < duty ? 1.0 : -1.0;
    return 2.0 * phase - 1.0;  // saw
}

std::int8_t ToSample(double value)
{
    // Rounded, scaled to ±127 and clamped, so -128 is never produced and any overshoot is capped.
    return static_cast<std::int8_t>(std::clamp<long>(std::lround(value * 127.0), -127, 127));
}

// Deterministic noise, so the same score always gives the same file.
class Noise {
public:
    double Next()
    {
        // A 64-bit linear congruential step. Its top 53 bits are scaled into [-1, 1). Each Noise
        // starts from the same state, so every drum repeats the same sequence.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ull << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x6d75736963ull;
};

void Synthesise(Instrument& instrument, int line)
{
    const bool melodic = instrument.kind == "sine" || instrument.kind == "triangle" || instrument.kind == "square" ||
                         instrument.kind == "saw";
    if (melodic) {
        // One cycle of a power-of-two length, so every note stays in tune with the others.
        if (instrument.octave < 2 || instrument.octave > 6) Fail(line, "octave must be 2..6");
        // Octave 4 gives 32 samples per cycle, 3 gives 64, 2 gives 128, 5 gives 16 and 6 gives 8.
        // Played at the same period, the longer cycle sounds lower, so octave 3's C at C-2 sounds
        // an octave below octave 4's.
        const int cycle = instrument.octave <= 4 ? 32 << (4 - instrument.octave) : 32 >> (instrument.octave - 4);
        for (int i = 0; i < cycle; ++i) {
            // Samples are taken at the middle of each step, and 0.9 leaves headroom below full
            // scale.
            instrument.data.push_back(ToSample(0.9 * Oscillator(instrument.kind, (i + 0.5) / cycle, instrument.duty)));
        }
        instrument.looped = true;
        return;
    }
    // Pluck is rendered at C-2's rate (3546894.6 / 428 ≈ 8287 per second), and a drum at its own
    // note's rate. Played back at that period, the sound keeps its intended speed.
    const double rate = kClock / kPeriods[instrument.kind == "pluck" ? kMiddleC : instrument.drumNote];
    // With the default len of 0.5 at C-2, this gives 4143 samples.
    const int count = static_cast<int>(instrument.length * rate);
    if (count < 2 || count > 65000) Fail(line, "instrument length out of range");
    Noise noise;
    double low = 0.0;
    double previous = 0.0;
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        double value = 0.0;
        if (instrument.kind == "pluck") {
            // Middle C in the same tuning as the looped waves: one cycle every 32 samples at C-2.
            const double f = rate / 32.0 * std::pow(2.0, instrument.octave - 4);
            // The sound decays with a time constant of 0.3 × length and rises linearly over its
            // first 3 ms.
            const double envelope = std::exp(-t / (instrument.length * 0.3)) * std::min(1.0, t / 0.003);
            // The fundamental is joined by a second and third harmonic, which fade faster than it
            // does.
            value = envelope * (0.7 * std::sin(2 * kPi * f * t) + 0.25 * std::exp(-t * 6) * std::sin(4 * kPi * f * t) +
                                0.12 * std::exp(-t * 12) * std::sin(6 * kPi * f * t));
        } else if (instrument.kind == "kick") {
            // A falling sine: the pitch drop is what makes it a kick.
            phase += (45.0 + 110.0 * std::exp(-t * 28.0)) / rate;
            value = std::exp(-t * 14.0) * std::sin(2 * kPi * phase);
        } else if (instrument.kind == "snare") {
            // A one-pole low-pass filter: low moves halfway toward each new noise value.
            low += 0.5 * (noise.Next() - low);
            // Filtered noise plus a 190 Hz tone that dies out faster than the noise.
            value = std::exp(-t * 22.0) * (0.7 * low + 0.4 * std::exp(-t * 30.0) * std::sin(2 * kPi * 190.0 * t));
        } else {
            // Hat: differenced noise keeps only the hiss.
            const double white = noise.Next();
            value = std::exp(-t * 70.0) * 0.8 * (white - previous);
            previous = white;
        }
        instrument.data.push_back(ToSample(value));
    }
    // Padded to an even byte count, because the header gives sample lengths in 16-bit words.
    if (instrument.data.size() % 2) instrument.data.push_back(0);
}

// words[0] is "instrument". When a key is repeated, the last value wins. Octave is only checked
// for melodic kinds, and len only through the sample count in Synthesise.
Instrument ParseInstrument(const std::vector<std::string>& words, int line, int slot)
{
    if (words.size() < 3) Fail(line, "instrument NAME key=value ...");
    Instrument instrument;
    instrument.name = words[1];
    instrument.slot = slot;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const auto equals = words[i].find('=');
        if (equals == std::string::npos) Fail(line, "expected key=value, got '" + words[i] + "'");
        const std::string key = words[i].substr(0, equals);
        const std::string value = words[i].substr(equals + 1);
        if (key == "wave") {
            instrument.kind = value;
        } else if (key == "vol") {
            instrument.volume = ParseInt(value, line);
        } else if (key == "octave") {
            instrument.octave = ParseInt(value, line);
        } else if (key == "duty") {
            instrument.duty = ParseReal(value, line);
        } else if (key == "len") {
            instrument.length = ParseReal(value, line);
        } else if (key == "note") {
            const auto note = ParseNote(value);
            // C1..B3 map to table entries 0..35. For example, "C2" is 24 in ParseNote, which
            // becomes entry 12, kMiddleC.
            if (!note || *note < 12 || *note >= 48) Fail(line, "drum note must be C1..B3");
            instrument.drumNote = *note - 12;
        } else {
            Fail(line, "unknown key '" + key + "'");
        }
    }
    static const char* const kKinds[] = {"sine", "triangle", "square", "saw", "pluck", "kick", "snare", "hat"};
    // An instrument without wave= keeps an empty kind and is refused here.
    if (std::find(std::begin(kKinds), std::end(kKinds), instrument.kind) == std::end(kKinds)) {
        Fail(line, "unknown wave '" + instrument.kind + "'");
    }
    if (instrument.volume < 0 || instrument.volume > 64) Fail(line, "vol must be 0..64");
    Synthesise(instrument, line);
    return instrument;
}

// Returns the first match. ParseScore refuses duplicate names, so there is at most one.
const Instrument* FindInstrument(const Song& song, const std::string& name)
{
    for (const Instrument& instrument : song.instruments) {
        if (instrument.name == name) return &instrument;
    }
    return nullptr;
}

// Expands (A B)*N groups into a flat token list; the words hold "(" and ")" or ")*N" on their own.
std::vector<std::string> ExpandTokens(const std::vector<std::string>& words, std::size_t& at, int line, bool nested)
{
    // at is shared with the caller. A nested call leaves it just past the closing word. For
    // example, "( C4/4 E4/4 )*2" expands to C4/4 E4/4 C4/4 E4/4.
    std::vector<std::string> tokens;
    while (at < words.size()) {
        const std::string& word = words[at++];
        if (word == "(") {
            const std::vector<std::string> group = ExpandTokens(words, at, line, true);
            // The nested call returned on a word starting with ')', so that word sits at at - 1.
            const std::string& closing = words[at - 1];
            const int repeat = closing.size() > 2 ? ParseInt(closing.substr(2), line) : 1;
            // A bare ")" repeats once, and ")*N" repeats N times. Any other text after ')' is
            // refused.
            if (repeat < 1 || repeat > 64 || (closing.size() > 1 && closing[1] != '*')) Fail(line, "bad repeat '" + closing + "'");
            for (int i = 0; i < repeat; ++i) tokens.insert(tokens.end(), group.begin(), group.end());
        } else if (word[0] == ')') {
            if (!nested) Fail(line, "unexpected )");
            return tokens;
        } else {
            tokens.push_back(word);
        }
    }
    // The words ran out inside a group before a closing word was found.
    if (nested) Fail(line, "unclosed (");
    return tokens;
}

std::vector<std::string> SplitTokens(std::string text)
{
    // '(' becomes its own word. ')' only gets a space before it, so a following "*N" stays
    // attached, as in "(A/1)*2" becoming "(", "A/1", ")*2".
    std::string spaced;
    for (char c : text) {
        if (c == '(') {
            spaced += " ( ";
        } else if (c == ')') {
            spaced += " )";
        } else {
            spaced += c;
        }
    }
    std::stringstream stream(spaced);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

void ParseChannelLine(Song& song, Pattern& pattern, const std::string& text, int line)
{
    // The first colon ends the head. Effect suffixes in the tokens come after it, so they are not
    // mistaken for it.
    const auto colon = text.find(':');
    if (colon == std::string::npos) Fail(line, "channel line is 'N INSTRUMENT: TOKENS'");
    std::stringstream head(text.substr(0, colon));
    int channel = 0;
    std::string instrumentName;
    if (!(head >> channel >> instrumentName) || channel < 1 || channel > kChannels) Fail(line, "bad channel head");
    const Instrument* instrument = FindInstrument(song, instrumentName);
    if (!instrument) Fail(line, "unknown instrument '" + instrumentName + "'");

    const std::vector<std::string> words = SplitTokens(text.substr(colon + 1));
    std::size_t at = 0;
    const std::vector<std::string> tokens = ExpandTokens(words, at, line, false);

    // Every channel line starts at row 0, so a second line for the same channel overwrites the
    // first from the top. Rows it does not reach keep their cells.
    int row = 0;
    for (const std::string& token : tokens) {
        // NOTE/ROWS[@VOL][:EXY]
        std::string rest = token;
        int effect = -1;
        int parameter = 0;
        // Suffixes are stripped from the right: first the effect after ':', then the volume after
        // '@', and what remains is WHAT/ROWS. For example, "A04" gives effect 0xA with parameter
        // 4.
        const auto effectAt = rest.find(':');
        if (effectAt != std::string::npos) {
            const std::string code = rest.substr(effectAt + 1);
            if (code.size() != 3) Fail(line, "effect is three hex digits: '" + token + "'");
            const int value = static_cast<int>(std::stoul(code, nullptr, 16));
            effect = value >> 8;
            parameter = value & 0xFF;
            rest.erase(effectAt);
        }
        int volume = -1;
        const auto volumeAt = rest.find('@');
        if (volumeAt != std::string::npos) {
            volume = ParseInt(rest.substr(volumeAt + 1), line);
            if (volume < 0 || volume > 64) Fail(line, "volume must be 0..64");
            rest.erase(volumeAt);
        }
        const auto slash = rest.find('/');
        if (slash == std::string::npos) Fail(line, "token needs /ROWS: '" + token + "'");
        const int rows = ParseInt(rest.substr(slash + 1), line);
        const std::string what = rest.substr(0, slash);
        // A line can fill rows 0..63 at most, so a run ending past row 64 is refused.
        if (rows < 1 || row + rows > kRows) Fail(line, "channel runs past row 64 at '" + token + "'");

        Cell first;
        bool continuing = false;
        // A rest writes C00 (volume 0) and no note.
        if (what == "-") {
            first.effect = 0xC;  // volume 0 silences a looped wave
        } else if (what != "~") {
            const Instrument* plays = instrument;
            int index = 0;
            // A token that names an instrument plays that drum, with its own slot and note,
            // whatever instrument the line names.
            if (const Instrument* drum = FindInstrument(song, what)) {
                plays = drum;
                index = drum->drumNote;
            } else {
                const auto note = ParseNote(what);
                if (!note) Fail(line, "unknown note or instrument '" + what + "'");
                // On a drum line, any note name plays the drum at its fixed table entry.
                if (instrument->kind == "kick" || instrument->kind == "snare" || instrument->kind == "hat") {
                    index = instrument->drumNote;
                } else {
                    // The instrument's octave is moved onto C-2. For example, A4 on an octave-4
                    // instrument gives 57 - 48 + 12 = 21, which is period 254.
                    index = *note - instrument->octave * 12 + kMiddleC;
                }
                if (index < 0 || index >= 36) Fail(line, "note '" + what + "' out of the instrument's range");
            }
            first.sample = plays->slot;
            first.period = kPeriods[index];
            if (volume >= 0) {
                first.effect = 0xC;
                first.parameter = volume;
            }
            if (effect >= 0) {
                if (volume >= 0) Fail(line, "a note takes either @VOL or an effect");
                first.effect = effect;
                first.parameter = parameter;
                // Only 0xy, 4xy and Axy are copied onto the note's following rows. Any other
                // effect stays on its first row alone.
                continuing = effect == 0x0 || effect == 0x4 || effect == 0xA;
            }
        }
        pattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel - 1)] = first;
        // Only effect and parameter are written on the following rows, so sample and period stay
        // empty and the note is not retriggered.
        for (int r = 1; r < rows && continuing; ++r) {
            Cell& cell = pattern[static_cast<std::size_t>(row + r)][static_cast<std::size_t>(channel - 1)];
            cell.effect = effect;
            cell.parameter = parameter;
        }
        row += rows;
    }
}

// Puts the start speed and tempo on the first row of the first pattern, where the song restarts.
void PlaceTempo(Song& song, int line)
{
    // The song restarts at the pattern in order[0]. Speed goes in the first free channel of its
    // first row and tempo in the second. For example, speed 6 and tempo 125 become F06 and F7D.
    // Fxx below 32 sets speed and above sets tempo, which the ranges ParseScore enforces keep
    // apart.
    Pattern& first = song.patterns[static_cast<std::size_t>(song.order.front())];
    std::vector<Cell*> free;
    for (Cell& cell : first[0]) {
        if (cell.effect == 0 && cell.parameter == 0) free.push_back(&cell);
    }
    if (free.size() < 2) Fail(line, "the first row needs two channels without an effect for speed and tempo");
    free[0]->effect = 0xF;
    free[0]->parameter = song.speed;
    free[1]->effect = 0xF;
    free[1]->parameter = song.tempo;
}

Song ParseScore(std::istream& in)
{
    Song song;
    // Non-null only between "pattern" and "end". No pattern is added while it is set, so the
    // pointer into song.patterns stays valid.
    Pattern* pattern = nullptr;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        StripComment(text);
        std::stringstream stream(text);
        std::vector<std::string> words;
        for (std::string word; stream >> word;) words.push_back(word);
        if (words.empty()) continue;
        if (pattern) {
            if (words[0] == "end") {
                pattern = nullptr;
            } else {
                // The stripped line is passed whole, because channel lines use their own token
                // syntax.
                ParseChannelLine(song, *pattern, text, line);
            }
            continue;
        }
        if (words[0] == "title") {
            // Everything after "title " is kept; ModuleFile cuts it to 20 bytes.
            song.title = text.substr(text.find("title") + 6);
        } else if (words[0] == "speed" && words.size() == 2) {
            song.speed = ParseInt(words[1], line);
            if (song.speed < 1 || song.speed > 31) Fail(line, "speed must be 1..31");
        } else if (words[0] == "tempo" && words.size() == 2) {
            song.tempo = ParseInt(words[1], line);
            if (song.tempo < 32 || song.tempo > 255) Fail(line, "tempo must be 32..255");
        } else if (words[0] == "instrument") {
            if (song.instruments.size() >= kSampleSlots) Fail(line, "more than 31 instruments");
            if (words.size() > 1 && FindInstrument(song, words[1])) Fail(line, "instrument defined twice");
            // Slots are numbered by definition order, 1..31.
            song.instruments.push_back(ParseInstrument(words, line, static_cast<int>(song.instruments.size()) + 1));
        } else if (words[0] == "pattern" && words.size() == 2) {
            if (song.patternIndex.count(words[1])) Fail(line, "pattern defined twice");
            if (song.patterns.size() >= 64) Fail(line, "more than 64 patterns");
            song.patternIndex[words[1]] = static_cast<int>(song.patterns.size());
            // A new pattern has 64 rows of 4 empty cells.
            song.patterns.emplace_back(kRows, std::vector<Cell>(kChannels));
            pattern = &song.patterns.back();
        } else if (words[0] == "order") {
            // Each order statement appends to the order, so the 1..128 check applies to the total
            // so far. Patterns may repeat.
            for (std::size_t i = 1; i < words.size(); ++i) {
                const auto found = song.patternIndex.find(words[i]);
                if (found == song.patternIndex.end()) Fail(line, "unknown pattern '" + words[i] + "'");
                song.order.push_back(found->second);
            }
            if (song.order.empty() || song.order.size() > 128) Fail(line, "order needs 1..128 patterns");
        } else {
            Fail(line, "unknown statement '" + words[0] + "'");
        }
    }
    if (pattern) Fail(line, "pattern without end");
    if (song.order.empty()) Fail(line, "no order");
    // Run after the whole score is read, because it needs order.
    PlaceTempo(song, line);
    return song;
}

void PutName(std::string& out, const std::string& name, std::size_t size)
{
    // Cut or zero-padded to exactly size bytes.
    std::string field = name.substr(0, size);
    field.resize(size, '\0');
    out += field;
}

// Only the low 16 bits of value are written.
void Put16(std::string& out, int value)
{
    out += static_cast<char>((value >> 8) & 0xFF);  // big-endian, as on the Amiga
    out += static_cast<char>(value & 0xFF);
}

// The file is laid out as: a 20-byte title, 31 sample records of 30 bytes, the order length, the
// restart byte, 128 order bytes, "M.K.", 1024 bytes per pattern in definition order, then sample
// data in slot order.
std::string ModuleFile(const Song& song)
{
    std::string out;
    PutName(out, song.title, 20);
    for (int slot = 1; slot <= kSampleSlots; ++slot) {
        const Instrument* instrument = nullptr;
        for (const Instrument& candidate : song.instruments) {
            if (candidate.slot == slot) instrument = &candidate;
        }
        if (!instrument) {
            // An unused slot has zero length, loop start 0 and loop length 1, the value also
            // written for unlooped samples.
            out.append(22, '\0');
            Put16(out, 0);
            out += '\0';
            out += '\0';
            Put16(out, 0);
            Put16(out, 1);
            continue;
        }
        const int words = static_cast<int>(instrument->data.size() / 2);
        PutName(out, instrument->name, 22);
        Put16(out, words);
        out += '\0';  // finetune
        out += static_cast<char>(instrument->volume);
        Put16(out, 0);
        // A looped sample loops from its start over its whole length.
        Put16(out, instrument->looped ? words : 1);
    }
    // At most 128 entries, so the count fits in one byte.
    out += static_cast<char>(song.order.size());
    // 127 marks a ProTracker song: players then read Fxx above 31 as tempo, and the song
    // restarts from its first entry (a Noisetracker restart byte would make Fxx a speed).
    out += static_cast<char>(127);
    // Unused order entries are written as 0.
    for (std::size_t i = 0; i < 128; ++i) out += static_cast<char>(i < song.order.size() ? song.order[i] : 0);
    out += "M.K.";
    for (const Pattern& pattern : song.patterns) {
        for (const auto& row : pattern) {
            for (const Cell& cell : row) {
                // Each cell packs into 4 bytes. For example, sample 1, period 428 (0x1AC), effect
                // C and parameter 40 become 01 AC 1C 28.
                out += static_cast<char>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F));
                out += static_cast<char>(cell.period & 0xFF);
                out += static_cast<char>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
                out += static_cast<char>(cell.parameter & 0xFF);
            }
        }
    }
    for (int slot = 1; slot <= kSampleSlots; ++slot) {
        for (const Instrument& instrument : song.instruments) {
            // The data is written in the same slot order as the header records, and each length
            // already matches its word count because of the padding.
            if (instrument.slot == slot) out.append(reinterpret_cast<const char*>(instrument.data.data()), instrument.data.size());
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // Returns 2 for a usage error and 1 for any exception from reading, parsing or writing.
    if (argc != 3) {
        std::cerr << "usage: korvane-modgen SCORE OUTPUT.mod\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::string problem;
        // The whole score is parsed and the module built before anything is written, so a score
        // error stops the run before WriteNamedFile is called.
        if (!WriteNamedFile(argv[2], ModuleFile(ParseScore(in)), problem)) throw std::runtime_error(problem);
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
