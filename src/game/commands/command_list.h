// The two process-wide command lists: the live log of the game being played (appended at the back)
// and the replay queue of commands still to be played back (consumed from the front).
#pragma once

#include "game/commands/command.h"

#include <iosfwd>
#include <list>

class CommandList {
public:
    using Entries = std::list<Command>;

    void PushBack(const Command& command) { m_entries.push_back(command); }
    void PopFront() { m_entries.pop_front(); }
    Command& Front() { return m_entries.front(); }
    Command& Back() { return m_entries.back(); }
    const Command& Front() const { return m_entries.front(); }
    const Command& Back() const { return m_entries.back(); }
    bool Empty() const { return m_entries.empty(); }
    int Size() const { return int(m_entries.size()); }
    void Clear() { m_entries.clear(); }
    // This list becomes a copy of the other.
    void CopyFrom(const CommandList& other) { m_entries = other.m_entries; }

    Entries::iterator begin() { return m_entries.begin(); }
    Entries::iterator end() { return m_entries.end(); }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

private:
    Entries m_entries;
};

// The live log: the recorder appends first and then applies the command.
class CommandLog {
public:
    static CommandList& List();

    static void AppendIdleRun();
    static void AppendNextWave();
    static void AppendPlace(int x, int y, int kind);
    static void AppendSell(int x, int y);
    static void AppendUpgrade(int x, int y);
    static void AppendBoardTap(int cursorX, int cursorY, int tappedX, int tappedY);
    static void AppendSeed(int seed);
    static void AppendHint(int group, int textId);
    static void AppendBoardRect(int x0, int y0, int x1, int y1);
    // Counts one world tick: nothing in an empty log, else one more tick of the last idle run.
    static void RecordIdleTick();

    // Both lists become empty (shutdown).
    static void ResetAll();

    // The log as command text: the mode line, then one line per entry with cells relative to the border.
    static void WriteText(std::ostream& stream, int border, int mode);
    // Replaces the log by the commands of a text, cells moved by the border; returns the mode line's
    // number (-1 when it has none). A malformed line leaves the log empty; never throws on bad text.
    static int ReadText(std::istream& stream, int border);
};

// CommandLog::ReadText's reading into a list of the caller's (a replay checked before it is played).
int ReadCommandText(std::istream& stream, int border, CommandList& into);

class ReplayQueue {
public:
    static CommandList& List();
};
