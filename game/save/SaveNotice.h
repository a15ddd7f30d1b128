#pragma once
// A strip along the bottom of the window, for as long as the game runs, saying that progress is
// not being saved and which file is to blame. SaveManager adds it when the save file exists but
// cannot be read, so the player learns it before playing a session that will be lost.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class UiDrawList;
}

class SaveNotice : public engine::Component {
public:
    // `problem` names the file and what is wrong with it ("<file>: cannot be opened: ...").
    explicit SaveNotice(const std::string& problem);

    // The whole notice as one line of text.
    const std::string& text() const { return line; }
    // Adds the strip and its text to `ui`; the component does it each frame into the renderer's
    // list. A notice too long to read on one line is drawn as the headline above the problem.
    void Draw(engine::UiDrawList& ui) const;

    // Takes the headline in the player's language once the language table is read (the boot
    // scene's Awakes, the save's among them, all run before any Start).
    void Start() override;
    void LateUpdate() override;

private:
    std::string headline;
    std::string line;
    std::string problemText;
};
