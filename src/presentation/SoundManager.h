#pragma once

#include <map>
#include <string>

#include "platform/log/RunJournal.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class AudioOutput;

// Plays the game's effects (SoundEffects.h) for what happens in a level: a gate passed
// (rising for a gain, falling for a loss), a wall piece placed, a person knocked out,
// the finish, each module of the end-of-level run, the win and the lose. The phases come
// from the events hub; the moments inside play, which no event carries, from the run
// journal, which records them as they happen. It only listens: the game runs the same
// with or without it, with or without a device.
class SoundManager : public Component {
public:
    static void DeclareFields(FieldList<SoundManager>& f);

    void OnCreated() override;
    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }

    void PlayingEndLevel();
    void GameWin();
    void GameLose();

    // Scales every effect's own gain.
    float volume = 1.0f;

private:
    void SetEvents(bool enable);
    void Take(const JournalEntry& entry);
    // Plays an effect unless it played less than its gap ago; journals the attempt.
    void Play(const char* name, float pitch = 1.0f);
    AudioOutput* Output() const;

    JournalSubscription journal_;
    std::map<std::string, double> lastPlayed_;
    bool bEndRunStarted = false;
    int modulesReached = 0;
};

}  // namespace herd
