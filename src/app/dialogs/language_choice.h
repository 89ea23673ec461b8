// The player's choice of the interface language, at the first start and from the options screen, and
// the reload of the resource tables and fonts behind the wait overlay when another language is chosen.
#pragma once

#include "gui/core/views.h"

class LanguageChoiceTask : public PolymorphicBase {
public:
    // 0 at the first start (no cancel button), 1 from the options screen.
    explicit LanguageChoiceTask(int mode) : m_mode(mode) {}

    // Runs the dialog; true when the player confirmed it with a language of the list. The choice is
    // compared with the language the tables hold, not the player's option: the two differ at a first
    // start and after a change of players. A language that cannot be loaded keeps the tables and fonts
    // as they were and says so in a notice.
    bool Run();

    // True when the last run switched the tables to another language.
    bool Changed() const { return m_changed; }

private:
    int m_mode;
    bool m_changed = false;
};
